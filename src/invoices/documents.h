#pragma once
// The pages that the invoices window prints or saves as PDF, as texts: an invoice, the
// close of a day and the products running out of date, each under the practice's header.
// Numbers are the texts the window shows: the invoice number and amounts as kept, the
// sums as FormatNumber writes them.

#include <string>
#include <vector>

#include "controls/printer.h"
#include "invoices/day_close.h"
#include "invoices/expiry.h"
#include "invoices/invoice_lines.h"
#include "invoices/sales_book.h"

namespace invoices {

controls::PrintDocument InvoiceDocument(const SalesBook& book, int32_t sale, const InvoiceLines& lines,
                                        const std::vector<std::string>& header);
controls::PrintDocument CloseDocument(const DayClose& close, const std::vector<std::string>& header);
controls::PrintDocument ExpiryDocument(const Expiry& expiry, const std::vector<std::string>& header);

// The invoice's client as the page names it: the surname and its code, the code alone
// where no client has it, a dash for a sale that names none.
std::string ClientLine(const SalesBook& book, int32_t sale);

}  // namespace invoices
