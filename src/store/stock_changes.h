#pragma once
// What a sale takes off the products' stock, worked out from the products file as it
// stands: every product record whose Detalle, trimmed, equals a line's product text,
// trimmed, loses that line's quantity, line after line, so a product on two lines loses
// both, and two records of the same name both lose it. Stocks may become negative.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "storage/layouts.h"

namespace store {

// One line of the sale as the window shows it.
struct SaleLine {
  std::string product;   // the text of the line's product box
  std::string quantity;  // the text of its quantity box
};

// A product record as the sale leaves it.
struct ProductChange {
  int32_t number;  // record number in the products file, from 1
  storage::RegistroProducto record;
};

// The changed records in record order, each once, from the bytes of the products file
// (a partial last record counts, padded with spaces, as it reads).
std::vector<ProductChange> StockChanges(std::span<const uint8_t> products, std::span<const SaleLine> lines);

}  // namespace store
