/*
 * Prices the lines of a sale from the products in the book and gives the prices out only if their
 * sum matches the total the sale keeps. LinesOfInvoice looks up the lines and how many sales share
 * the number, PricedLines does the work, and LinesNote words what the user should know of the
 * result.
 */
#include "invoices/invoice_lines.h"

#include "messages/invoice_texts.h"
#include "storage/numbers.h"
#include "storage/text.h"

namespace invoices {

using storage::FormatNumber;

InvoiceLines LinesOfInvoice(const SalesBook& book, int32_t sale) {
  return PricedLines(book, sale, book.LinesOf(sale), book.SalesNumbered(sale));
}

InvoiceLines PricedLines(const SalesBook& book, int32_t sale, const std::vector<int32_t>& lines,
                         int32_t sales_numbered) {
  InvoiceLines shown;
  shown.sales_numbered = sales_numbered;
  bool all_priced = true;
  std::vector<std::string> prices;
  std::vector<std::string> subtotals;
  // The total as the sales window makes it: each subtotal read back from its text.
  double total = 0;
  for (int32_t k : lines) {
    const storage::RegistroDetalleVenta& line = book.Line(k);
    shown.lines.push_back({line.Cantidad.Trimmed(), line.Producto.Trimmed(), "", ""});
    const std::optional<std::string> price = book.UnitPrice(k);
    if (!price) {
      // One line without a price withholds them all, but the loop goes on so that every line still
      // shows its quantity and product.
      all_priced = false;
      continue;
    }
    const std::string subtotal = storage::SubtotalText(*price, line.Cantidad.Text());
    total = storage::AddAsShown(total, subtotal);
    prices.push_back(storage::Trim(*price));
    subtotals.push_back(subtotal);
  }
  // Several sales of one number share their lines: no one total can check them.
  if (!all_priced || shown.sales_numbered != 1) return shown;
  storage::FixedText<10> kept_total;
  kept_total.Assign(FormatNumber(total));
  if (kept_total.Text() != book.Sale(sale).Total.Text()) return shown;
  shown.priced = true;
  // Every line was priced if this point is reached, so prices and subtotals have one entry per
  // line and share its index.
  for (size_t i = 0; i < shown.lines.size(); ++i) {
    shown.lines[i].precio = prices[i];
    shown.lines[i].subtotal = subtotals[i];
  }
  return shown;
}

std::string LinesNote(const InvoiceLines& lines) {
  std::string note;
  if (lines.sales_numbered > 1) {
    note = messages::SameNumberNote(lines.sales_numbered);
  }
  if (!lines.priced && !lines.lines.empty()) {
    note += messages::kPricesNotKept;
  }
  if (!note.empty() && note.back() == ' ') note.pop_back();
  return note;
}

}  // namespace invoices
