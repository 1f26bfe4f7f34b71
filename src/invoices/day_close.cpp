/*
 * Adds up one day's takings in a single pass over the sales book and words the remarks that go
 * with them. CloseOfDay compares each sale's day number with the date's, gathers running sums per
 * payment method, and turns them into text only after the pass. CloseNotes then builds its
 * sentences from the odd totals and unreadable dates collected on the way, using NamedInvoices for
 * the list.
 */
#include "invoices/day_close.h"

#include "messages/invoice_texts.h"
#include "messages/ventas_texts.h"
#include "storage/numbers.h"

namespace invoices {

using storage::FormatNumber;
using storage::ParseNumber;

DayClose CloseOfDay(const SalesBook& book, const Date& date) {
  DayClose close;
  close.date = date;
  for (const char* method : messages::kPaymentMethods) close.methods.push_back({method, 0, ""});
  // sums[m] belongs to close.methods[m], so the two vectors must grow together.
  std::vector<double> sums(close.methods.size(), 0.0);
  const int64_t day = DayNumber(date);
  for (int32_t k = 0; k < book.sales(); ++k) {
    const storage::RegistroVenta& venta = book.Sale(k);
    const std::optional<int32_t> sale_day = book.SaleDay(k);
    if (!sale_day) {
      // Only the names stop at kNamedInNotes; the count goes on, and the difference tells
      // NamedInvoices to end with "...".
      if (close.unreadable_invoices.size() < kNamedInNotes)
        close.unreadable_invoices.push_back(venta.NumFactura.Trimmed());
      ++close.unreadable_dates;
      continue;
    }
    if (*sale_day != day) continue;
    const std::string invoice = venta.NumFactura.Trimmed();
    if (close.sales == 0) close.first_invoice = invoice;
    close.last_invoice = invoice;
    ++close.sales;
    const std::string method = venta.FormaPago.Trimmed();
    size_t m = 0;
    while (m < close.methods.size() && close.methods[m].method != method) ++m;
    // Names are compared exactly after trimming, so a different spelling, or no method at all,
    // gets a row of its own.
    if (m == close.methods.size()) {
      close.methods.push_back({method, 0, ""});
      sums.push_back(0.0);
    }
    const std::string total = venta.Total.Text();
    ++close.methods[m].sales;
    sums[m] = storage::AddAsShown(sums[m], total);
    // Such a total has already been added above; the note only shows the number it was read as.
    if (!storage::IsWholeNumber(total)) {
      close.odd_totals.push_back(
          messages::OddTotalText(invoice, venta.Total.Trimmed(), FormatNumber(ParseNumber(total))));
    }
  }
  double sum = 0;
  for (size_t m = 0; m < close.methods.size(); ++m) {
    close.methods[m].total = FormatNumber(sums[m]);
    // The row's text goes in, not sums[m], so whatever FormatNumber drops from a row is missing
    // from the grand total too.
    sum = storage::AddAsShown(sum, close.methods[m].total);
  }
  close.total = FormatNumber(sum);
  return close;
}

std::string NamedInvoices(const std::vector<std::string>& invoices, int32_t count) {
  std::string text;
  for (const std::string& invoice : invoices) text += (text.empty() ? "" : ", ") + invoice;
  // With 12 invoices and 10 named the text ends in "..."; with 3 of 3 it ends in a full stop.
  return text + (count > static_cast<int32_t>(invoices.size()) ? "..." : ".");
}

std::string MethodName(const std::string& method) { return method.empty() ? messages::kNoPaymentMethod : method; }

std::vector<std::string> CloseNotes(const DayClose& close) {
  std::vector<std::string> notes;
  if (!close.odd_totals.empty()) {
    notes.push_back(messages::OddTotalsHeading(close.odd_totals.size()));
    notes.insert(notes.end(), close.odd_totals.begin(), close.odd_totals.end());
  }
  if (close.unreadable_dates > 0) {
    notes.push_back(messages::UnreadableDatesNote(close.unreadable_dates,
                                                  NamedInvoices(close.unreadable_invoices, close.unreadable_dates)));
  }
  return notes;
}

}  // namespace invoices
