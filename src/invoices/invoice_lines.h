#pragma once
// The lines of one invoice as the window and the paper show them. A sale line keeps
// only its product's name (as far as its field goes) and the quantity typed; the unit
// price and the subtotal that the sales window showed are not kept anywhere. They are
// worked out again from the products as they are now, the way the sales window priced
// them, and shown only when they add up, as the sales window adds its subtotals, to
// the total that the sale keeps: otherwise a price changed since, or a line that cannot
// tell which product it was, would print an invoice that contradicts itself.

#include <cstdint>
#include <string>
#include <vector>

#include "invoices/sales_book.h"

namespace invoices {

struct InvoiceLine {
  std::string cantidad;  // as kept, trimmed
  std::string producto;  // as kept, trimmed
  std::string precio;    // the unit price, trimmed; empty where not priced
  std::string subtotal;  // FormatNumber of price times quantity; empty where not priced
};

struct InvoiceLines {
  std::vector<InvoiceLine> lines;
  // The prices were found and give the kept total.
  bool priced = false;
  // How many sales carry this invoice number: the lines of all of them are these.
  int32_t sales_numbered = 1;
};

InvoiceLines LinesOfInvoice(const SalesBook& book, int32_t sale);
// The same for lines already found: `lines` those of the sale's number, carried by
// `sales_numbered` sales.
InvoiceLines PricedLines(const SalesBook& book, int32_t sale, const std::vector<int32_t>& lines,
                         int32_t sales_numbered);

// The sentence that the window and the paper give about the lines, if any.
std::string LinesNote(const InvoiceLines& lines);

}  // namespace invoices
