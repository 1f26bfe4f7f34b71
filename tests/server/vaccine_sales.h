#pragma once
// The sales of the fault tests: each sells vaccines, one line, and carries a tag of its
// own as its client's code, so that a test can say which sales the server must hold
// and with which numbers; and the data that the server must then hold, as the five
// files would.

#include <string>
#include <vector>

#include "store/sale.h"
#include "support/server_files.h"

namespace server_testing {

// A sale as the sales window hands it to the store, showing `invoice`.
store::SaleWrite VaccineSale(const std::string& invoice, const std::string& tag, int quantity);

struct RecordedSale {
  std::string invoice;
  std::string tag;
  int quantity;
};

// Before the test's sales: invoice 1 recorded, vaccines and collars in stock.
testing_support::DataFiles DataBefore();
// After these sales, recorded in this order with these numbers: each whole (its sale,
// its line and its stock), and nothing else.
testing_support::DataFiles DataAfter(const std::vector<RecordedSale>& sales);

}  // namespace server_testing
