/*
 * Writes the chosen sales and their lines into one string, ready to be saved as a file. SalesCsv
 * first picks the sales by day, then groups the lines by invoice number in a single pass, and last
 * writes each sale's row followed by its lines. Text and number fields go through CsvText or
 * CsvNumber on the way, because the row builder joins fields without escaping them.
 */
#include "invoices/sales_csv.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "invoices/day_close.h"
#include "invoices/invoice_lines.h"
#include "storage/numbers.h"
#include "storage/text.h"

namespace invoices {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";

// Fields must arrive already escaped. Empty ones keep their place: "a", "", "b" gives a;;b and the
// row end.
std::string Row(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ';';
    row += fields[i];
  }
  return row.append(kRowEnd);
}

// The maps in SalesCsv use these views as keys, so the book has to outlive them. Padding is part
// of the key.
template <size_t W>
std::string_view Bytes(const storage::FixedText<W>& field) {
  return {reinterpret_cast<const char*>(field.bytes().data()), W};
}

}  // namespace

std::string CsvText(std::string_view utf8) {
  std::string text(utf8);
  if (text.empty()) return text;
  // A tab or carriage return in front gets the apostrophe too. It goes in before the quoting, so
  // that it ends up inside the quotes: =A1;B1 becomes "'=A1;B1".
  if (std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  // Spaces at either end also call for quotes, so that they are kept as part of the field.
  if (text.find_first_of(";\"\r\n") == std::string::npos && text.front() != ' ' && text.back() != ' ') return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside the field is doubled: Caja 12" becomes "Caja 12""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvNumber(std::string_view kept) {
  const std::string trimmed = storage::Trim(kept);
  if (!storage::IsWholeNumber(trimmed)) return CsvText(trimmed);
  // A number does not pass through CsvText, where a leading minus would get an apostrophe and turn
  // it into text.
  std::string number = storage::FormatNumber(storage::ParseNumber(trimmed));
  std::replace(number.begin(), number.end(), '.', ',');
  return number;
}

std::string SalesCsv(const SalesBook& book, const Date& from, const Date& to, CsvSummary* summary) {
  *summary = {};
  const int64_t first = DayNumber(from);
  const int64_t last = DayNumber(to);
  std::vector<int32_t> chosen;
  for (int32_t k = 0; k < book.sales(); ++k) {
    const std::optional<int32_t> day = book.SaleDay(k);
    if (!day) {
      // Only the list of names is capped; the count below goes on. Such sales are reported
      // whatever span was asked for.
      if (summary->unreadable_invoices.size() < kNamedInNotes) {
        summary->unreadable_invoices.push_back(book.Sale(k).NumFactura.Trimmed());
      }
      ++summary->unreadable_dates;
    } else if (*day >= first && *day <= last) {
      chosen.push_back(k);
    }
  }
  // The lines of the chosen numbers in one pass, and how many sales carry each number.
  std::unordered_map<std::string_view, std::vector<int32_t>> lines_of;
  // The chosen numbers go in first with empty lists, so the map also serves as the filter for the
  // two passes below.
  for (int32_t k : chosen) lines_of.try_emplace(Bytes(book.Sale(k).NumFactura));
  std::unordered_map<std::string_view, int32_t> sales_of;
  // Counts over all the sales, not just the chosen ones: a number used again outside the span
  // still makes its lines impossible to attribute.
  for (int32_t k = 0; k < book.sales(); ++k) {
    const std::string_view number = Bytes(book.Sale(k).NumFactura);
    if (lines_of.count(number)) ++sales_of[number];
  }
  for (int32_t k = 0; k < book.lines(); ++k) {
    const auto found = lines_of.find(Bytes(book.Line(k).NumFactura));
    if (found != lines_of.end()) found->second.push_back(k);
  }

  std::string file(kByteOrderMark);
  file += Row({"Registro", "Factura", "Fecha", "Código cliente", "Cliente", "Forma de pago", "Total", "Cantidad",
               "Producto", "Precio unit.", "Subtotal"});
  for (int32_t k : chosen) {
    const storage::RegistroVenta& venta = book.Sale(k);
    const std::string_view number = Bytes(venta.NumFactura);
    const std::string invoice = CsvNumber(venta.NumFactura.Text());
    // The day has a value here, since only sales with one were chosen. Writing the date from its
    // day number gives every row the same form.
    const std::string date = FormatDate(DateOfDay(*book.SaleDay(k)));
    // Each row has the heading's eleven fields: a sale fills the first seven, and a line leaves
    // the four from client code to total empty.
    file += Row({"Venta", invoice, date, CsvText(book.ClientCode(k)), CsvText(book.ClientText(k)),
                 CsvText(venta.FormaPago.Trimmed()), CsvNumber(venta.Total.Text()), "", "", "", ""});
    // Both keys exist by now, and the count is at least 1 because the sale itself was counted.
    const InvoiceLines lines = PricedLines(book, k, lines_of[number], sales_of[number]);
    for (const InvoiceLine& line : lines.lines) {
      file += Row({"Línea", invoice, date, "", "", "", "", CsvNumber(line.cantidad), CsvText(line.producto),
                   line.precio.empty() ? "" : CsvNumber(line.precio),
                   line.subtotal.empty() ? "" : CsvNumber(line.subtotal)});
    }
    ++summary->sales;
    summary->lines += static_cast<int32_t>(lines.lines.size());
  }
  return file;
}

}  // namespace invoices
