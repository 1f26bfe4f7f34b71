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
  static SaleResult Failed(storage::Status status, bool restored) {
    SaleResult result;
    result.status = std::move(status);
    result.restored = restored;
    return result;
  }

  storage::Status status;
  // After a failure: true when the data are back as they were; false when the sale is
  // left half done, to be undone at the next chance.
  bool restored = true;
  // After success: the invoice number that the sale was recorded with, where another
  // desk had recorded the one shown first; empty otherwise.
  std::string renumbered_as;
  // After success: the answer to the sale's COMMIT was lost, and the server then
  // confirmed that the sale is there.
  bool recorded_after_lost_answer = false;
  // After a failure whose outcome is unknown (Status::outcome_unknown): the invoice of
  // the sale that may or may not be recorded. Until that is known, no sale is recorded.
  std::string unknown_invoice;
  // A sale whose fate was unknown until this call: its invoice, and whether the server
  // had recorded it.
  std::string earlier_unknown_sale;
  bool earlier_recorded = false;
};

}  // namespace store
