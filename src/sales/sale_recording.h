#pragma once
// Writes one sale to its three files as a whole: the sale record appended to
// "ventas.dat", its lines appended to "detalleventas.dat", the stock of its products
// rewritten in "productos.dat". A rollback journal on disk covers the time between the
// first change and the last, so the sale is either in all three files or in none,
// even when the program is stopped half way.

#include <vector>

#include "sales/stock_changes.h"
#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace sales {

struct SaleWrite {
  storage::RegistroVenta venta;
  std::vector<storage::RegistroDetalleVenta> lines;
  // The window's lines as shown, from which the stock taken off is worked out.
  std::vector<SaleLine> stock;
};

struct SaleResult {
  storage::Status status;
  // After a failure: true when the three files are back as they were; false when the
  // journal stays on disk and the sale is undone at the next chance.
  bool restored = true;
};

// The folder must have passed its gate (folder_gate.h): a sale left half done is undone
// first, so that this sale's before-images and stock are taken from the files without
// it. A journal still on disk is refused, untouched, rather than written over.
SaleResult RecordSale(storage::FileSystem& fs, const SaleWrite& sale);

}  // namespace sales
