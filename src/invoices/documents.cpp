/*
 * Lays out three printable pages as plain texts: one invoice, the close of a day, and the products
 * near or past their expiry date. Each function fills a PrintDocument in the same way, with the
 * header, title and facts first, then tables, and totals or notes where the page has them. The
 * figures come from the book, the DayClose or the Expiry passed in, and nothing is added up again
 * here.
 */
#include "invoices/documents.h"

#include "messages/invoice_texts.h"

namespace invoices {

using controls::PrintColumn;
using controls::PrintDocument;
using controls::PrintTable;

std::string ClientLine(const SalesBook& book, int32_t sale) {
  const std::string shown = book.ClientText(sale);
  const std::string code = book.ClientCode(sale);
  if (shown.empty()) return "—";
  // Text equal to the code is written once, so the page says "15" and not "15 (15)".
  return shown == code ? code : shown + " (" + code + ")";
}

// `lines` must be those of the same `sale`: the heading and total come from the book, the rows
// from `lines`, and nothing here compares them.
PrintDocument InvoiceDocument(const SalesBook& book, int32_t sale, const InvoiceLines& lines,
                              const std::vector<std::string>& header) {
  const storage::RegistroVenta& venta = book.Sale(sale);
  PrintDocument page;
  page.header = header;
  page.title = "Factura Nº " + venta.NumFactura.Trimmed();
  // The date is printed as kept, not through FormatDate, so one that cannot be read as a date
  // still appears.
  page.facts = {{"Fecha", venta.Fecha.Trimmed()},
                {"Cliente", ClientLine(book, sale)},
                {"Forma de pago", MethodName(venta.FormaPago.Trimmed())}};
  PrintTable table;
  // Cells are matched to columns by position, so a change of order here needs the same change in
  // the rows below.
  table.columns = {PrintColumn{"Cantidad", true}, PrintColumn{"Producto", false}, PrintColumn{"Precio unit.", true},
                   PrintColumn{"Subtotal", true}};
  for (const InvoiceLine& line : lines.lines)
    table.rows.push_back({line.cantidad, line.producto, line.precio, line.subtotal});
  page.tables.push_back(std::move(table));
  // This is the total kept with the sale, not a sum of the subtotals above it.
  page.totals = {{"Total", venta.Total.Trimmed()}};
  if (const std::string note = LinesNote(lines); !note.empty()) page.notes.push_back(note);
  return page;
}

PrintDocument CloseDocument(const DayClose& close, const std::vector<std::string>& header) {
  PrintDocument page;
  page.header = header;
  page.title = "Cierre del día " + FormatDate(close.date);
  page.facts = {{"Ventas", std::to_string(close.sales)}};
  // A day without sales has no first or last invoice, and their facts are left out; the table
  // still lists the usual methods with 0 sales.
  if (close.sales > 0) {
    page.facts.push_back({"Primera factura", close.first_invoice});
    page.facts.push_back({"Última factura", close.last_invoice});
  }
  PrintTable table;
  table.columns = {PrintColumn{"Forma de pago", false}, PrintColumn{"Ventas", true}, PrintColumn{"Total", true}};
  for (const MethodTakings& m : close.methods)
    table.rows.push_back({MethodName(m.method), std::to_string(m.sales), m.total});
  page.tables.push_back(std::move(table));
  page.totals = {{"Total", close.total}};
  // Notes can appear even on a day without sales, because unreadable dates are counted over the
  // whole book.
  page.notes = CloseNotes(close);
  return page;
}

PrintDocument ExpiryDocument(const Expiry& expiry, const std::vector<std::string>& header) {
  PrintDocument page;
  page.header = header;
  page.title = "Vencimientos hasta el " + FormatDate(expiry.until);
  page.facts = {{"Fecha", FormatDate(expiry.today)}, {"Días", std::to_string(expiry.days)}};
  PrintTable due;
  due.title = "Vencidos o por vencer";
  due.columns = {PrintColumn{"Vencimiento", false}, PrintColumn{"Producto", false}, PrintColumn{"Stock", true},
                 PrintColumn{"Vence", false}};
  for (const ExpiringProduct& p : expiry.due) due.rows.push_back({p.vencimiento, p.detalle, p.stock, DaysText(p.days)});
  // This table is added even when it has no rows; the note at the end then says that nothing is
  // due.
  page.tables.push_back(std::move(due));
  if (!expiry.unreadable.empty()) {
    PrintTable odd;
    odd.title = "Con una fecha que no se lee como dd/mm/aaaa";
    // There is no "Vence" column here, as no days can be counted from a date that cannot be read.
    odd.columns = {PrintColumn{"Vencimiento", false}, PrintColumn{"Producto", false}, PrintColumn{"Stock", true}};
    for (const ExpiringProduct& p : expiry.unreadable) odd.rows.push_back({p.vencimiento, p.detalle, p.stock});
    page.tables.push_back(std::move(odd));
  }
  // Only `due` decides this note, so it can stand on the same page as a table of unreadable dates.
  if (expiry.due.empty()) page.notes.push_back(messages::NothingDueText(FormatDate(expiry.until)));
  return page;
}

}  // namespace invoices
