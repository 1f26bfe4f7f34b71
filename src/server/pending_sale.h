#pragma once
// A sale that this desk has sent to the server and whose outcome it does not know yet:
// its id on the server, the invoice number it was sent with, and the sale as the sales
// window handed it, by which a second "Efectuar venta" of the same sale is known. It is
// kept on disk in the desk's folder, written and flushed before the sale's COMMIT is
// sent and removed once the server has answered, so that neither a lost answer nor a
// closed program lets the sale be recorded twice or be forgotten. There is at most one:
// no sale is sent while another one's outcome is unknown.

#include <string>

#include "storage/file_system.h"
#include "storage/status.h"
#include "store/sale.h"

namespace server {

// In the desk's folder, beside quelvaro.servidor; "venta.pendiente.tmp" while it is
// written, "venta.pendiente.danado-N" once one that could not be read is set aside.
inline constexpr const char* kPendingSaleFile = "venta.pendiente";

struct PendingSale {
  std::string id;       // the sale's id on the server (ventas.puesto_venta)
  std::string invoice;  // the number it was sent with
  store::SaleWrite sale;
};

// Whether `a` and `b` are the same sale as the window shows it: the invoice shown, the
// date, client, payment method and total, the lines and the lines' texts.
bool SameSale(const store::SaleWrite& a, const store::SaleWrite& b);

// Puts it on disk in one atomic, durable step. On failure it is not there, unless the
// failure came after the rename (only making it durable failed): it is removed then too,
// as far as that can be done, and the sale must not be sent.
storage::Status WritePendingSale(storage::FileSystem& fs, const PendingSale& pending);

// Takes it away once the sale's outcome is known; nothing to do when it is not there.
storage::Status RemovePendingSale(storage::FileSystem& fs);

// What the folder holds of it.
struct PendingSaleFound {
  bool there = false;
  // There, but no such record (cut short, overwritten, not written by this program):
  // set aside under the first free "venta.pendiente.danado-N", or, where that failed,
  // left in its place, where no sale may write over it.
  bool damaged = false;
  bool set_aside = false;
  std::string set_aside_as;
};

// Reads it when it is there. A failure to read leaves it where it is (found->there).
storage::Status ReadPendingSale(storage::FileSystem& fs, PendingSale* pending, PendingSaleFound* found);

}  // namespace server
