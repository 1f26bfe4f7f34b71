#pragma once
// A sale as the sales window hands it to a store, and what became of it.

#include <string>
#include <vector>

#include "storage/layouts.h"
#include "storage/status.h"
#include "store/stock_changes.h"

namespace store {

struct SaleWrite {
  storage::RegistroVenta venta;
  std::vector<storage::RegistroDetalleVenta> lines;
  // The window's lines as shown, from which the stock taken off is worked out.
  std::vector<SaleLine> stock;
};

struct SaleResult {
  storage::Status status;
  // After a failure: true when the data are back as they were; false when the sale is
  // left half done, to be undone at the next chance.
  bool restored = true;
  // After success: the invoice number that the sale was recorded with, where another
  // desk had recorded the one shown first; empty otherwise.
  std::string renumbered_as;
};

}  // namespace store
