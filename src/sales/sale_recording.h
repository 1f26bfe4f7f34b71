#pragma once
// Writes one sale to its three files as a whole: the sale record appended to
// "ventas.dat", its lines appended to "detalleventas.dat", the stock of its products
// rewritten in "productos.dat". A rollback journal on disk covers the time between the
// first change and the last, so the sale is either in all three files or in none,
// even when the program is stopped half way.

#include <cstdint>
#include <vector>

#include "storage/file_system.h"
#include "sales/stock_changes.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace sales {

struct SaleWrite {
  storage::RegistroVenta venta;
  std::vector<storage::RegistroDetalleVenta> lines;
  std::vector<ProductChange> products;
  int64_t products_length = 0;                 // of "productos.dat" as read for this sale
  std::vector<std::vector<uint8_t>> products_before;  // the changed records' bytes as read
};

struct SaleResult {
  storage::Status status;
  // After a failure: true when the three files are back as they were; false when the
  // journal stays on disk and the sale is undone at the next chance.
  bool restored = true;
};

SaleResult RecordSale(storage::FileSystem& fs, const SaleWrite& sale);

}  // namespace sales
