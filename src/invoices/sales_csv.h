#pragma once
// The sales of a span of dates and their lines as a CSV file for a spreadsheet in a
// Spanish locale (LibreOffice Calc, Excel): UTF-8 with its byte order mark, so that the
// accents read right; ";" between fields, since "," is the decimal separator there;
// amounts with a decimal comma and dates as dd/mm/yyyy, so that both are read as
// numbers and dates; CRLF at the end of each row.
//
// One row for each sale, then one for each of its lines: the sale's row carries its
// client, payment method and total, each line's row its quantity, product, unit price
// and subtotal (as the window shows them), and both the invoice number and the date, so
// that adding up the "Total" column gives the takings and sorting keeps them together.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/dates.h"
#include "invoices/sales_book.h"

namespace invoices {

struct CsvSummary {
  int32_t sales = 0;
  int32_t lines = 0;
  // Sales whose date does not read as one, which no span of dates takes in.
  int32_t unreadable_dates = 0;
  std::vector<std::string> unreadable_invoices;  // the first few
};

// The file of the sales whose date is from `from` to `to`, both included, in file order.
std::string SalesCsv(const SalesBook& book, const Date& from, const Date& to, CsvSummary* summary);

// A text field: quoted where it holds ";", a quote or a line break, and after an
// apostrophe where a spreadsheet would take it for a formula (=, +, -, @ first).
std::string CsvText(std::string_view utf8);
// A kept number text: with a decimal comma where the text is a whole number, else as
// a text field, so that "12,50" or "2 unidades" stays as it was typed.
std::string CsvNumber(std::string_view kept);

}  // namespace invoices
