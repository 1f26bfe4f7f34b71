/*
 * Runs the invoices window: its handlers turn what the boxes hold into listings, printed pages,
 * PDF files and a CSV export. Refresh reads the store once into book_, and shown_ holds the sales
 * of it that match the search; the invoice handlers work from that pair. The buttons for the
 * close, the expiry list and the export read the store again and leave book_ as it was. The
 * helpers tell the user of a failure themselves, so a handler given nothing simply returns.
 * Form_Load comes first, as it fills the boxes that Refresh reads.
 */
#include "invoices/frm_facturas.h"

#include <iterator>
#include <stdexcept>

#include "invoices/documents.h"
#include "invoices/invoice_lines.h"
#include "invoices/sales_csv.h"
#include "invoices/text_rows.h"
#include "messages/invoice_texts.h"
#include "messages/show_failure.h"
#include "storage/practice_header.h"
#include "storage/replace_by_rewrite.h"
#include "storage/text.h"

namespace invoices {

using messages::ShowFailure;
using messages::Tell;
using storage::Status;

namespace {

// The papers in the order cmbPapel offers them, by the names it gives them (messages::kPaperNames).
constexpr controls::Paper kPapers[] = {controls::Paper::kA4, controls::Paper::kA5, controls::Paper::kRoll80mm};
// ChosenPaper finds an index in kPaperNames and uses it in kPapers, so the two must be of one
// length; their order must agree as well, which this cannot check.
static_assert(std::size(kPapers) == std::size(messages::kPaperNames));

// The sales of a search, newest first, as the invoices list shows them.
class InvoiceRows final : public controls::TableRows {
 public:
  // Shares ownership of the reading and of the list of sales, so that the rows stay readable for
  // as long as a table keeps them, even after Refresh or ShowSearch has put new ones in book_ and
  // shown_.
  InvoiceRows(std::shared_ptr<const SalesBook> book, std::shared_ptr<const std::vector<int32_t>> sales)
      : book_(std::move(book)), sales_(std::move(sales)) {}
  int32_t RowCount() const override { return static_cast<int32_t>(sales_->size()); }
  std::string Text(int32_t row, int32_t column) const override {
    if (row < 0 || row >= RowCount()) return {};
    // A row is a place in the search result, and the value there is the sale's index in the book:
    // with sales {7, 4}, row 1 shows sale 4.
    const int32_t sale = (*sales_)[static_cast<size_t>(row)];
    const storage::RegistroVenta& venta = book_->Sale(sale);
    switch (column) {
      case kFactura:
        return venta.NumFactura.Trimmed();
      case kFecha:
        return venta.Fecha.Trimmed();
      case kCliente:
        return book_->ClientText(sale);
      case kFormaPago:
        return venta.FormaPago.Trimmed();
      case kTotal:
        return venta.Total.Trimmed();
      default:
        return {};
    }
  }

 private:
  std::shared_ptr<const SalesBook> book_;
  std::shared_ptr<const std::vector<int32_t>> sales_;
};

std::shared_ptr<const controls::TableRows> Rows(std::vector<std::vector<std::string>> rows) {
  return std::make_shared<TextRows>(std::move(rows));
}

// A name that any file system takes, from a text that the files hold (an invoice number
// may be anything that was stored).
std::string FileNamePart(const std::string& text) {
  // Works byte by byte: "A/12 3" becomes "A_12_3", and a letter of two bytes in UTF-8 becomes two
  // underscores. An empty text gives "_", so that the file name still has this part.
  std::string name;
  for (char c : text) {
    const bool plain =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
    name += plain ? c : '_';
  }
  return name.empty() ? "_" : name;
}

std::string DateForFileName(const Date& date) {
  std::string text = FormatDate(date);
  // A slash would split the name into folders.
  for (char& c : text) {
    if (c == '/') c = '-';
  }
  return text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

frmFacturas::frmFacturas(const FacturasControls& controls, store::Store& data, storage::FileSystem& folder,
                         std::string folder_name, std::function<std::string()> today, Reminders* reminders)
    : c_(controls),
      data_(data),
      gate_(data, controls.messages),
      folder_(folder),
      folder_name_(std::move(folder_name)),
      today_(std::move(today)),
      reminders_(reminders) {
  // The methods use these pointers without testing them, so a window with one missing is refused
  // here.
  const void* needed[] = {c_.txtBuscar,       c_.lstFacturas, c_.lstLineas, c_.lblLineas, c_.cmbPapel,
                          c_.txtFecha,        c_.lstCierre,   c_.lblCierre, c_.txtDias,   c_.lstVencimientos,
                          c_.lblVencimientos, c_.lstSinFecha, c_.txtDesde,  c_.txtHasta,  c_.messages,
                          c_.printer,         c_.save_dialog, reminders_};
  for (const void* control : needed) {
    if (control == nullptr) throw std::invalid_argument("frmFacturas: a control is missing");
  }
}

void frmFacturas::Form_Load() {
  c_.cmbPapel->Clear();
  for (const char* paper : messages::kPaperNames) c_.cmbPapel->AddItem(paper);
  c_.cmbPapel->SetSelectedIndex(0);
  // Asked once, so that the close date and the end of the export span start as the same text. The
  // boxes must be filled before Refresh, which reads txtFecha and txtDias.
  const std::string today = today_();
  c_.txtFecha->SetText(today);
  c_.txtDias->SetText("30");
  c_.txtHasta->SetText(today);
  // The export span starts at the first of the month: on the 17th of May it runs from the 1st to
  // the 17th. A text that does not read as a date is put in as it stands.
  if (const std::optional<Date> date = ReadDate(today)) {
    c_.txtDesde->SetText(FormatDate(Date{1, date->month, date->year}));
  } else {
    c_.txtDesde->SetText(today);
  }
  Refresh();
}

void frmFacturas::cmdActualizar_Click() { Refresh(); }

bool frmFacturas::Read(const std::string& lead, const std::vector<const storage::RecordLayout*>& layouts,
                       std::vector<store::Records>* records) {
  // A sale left half done is undone before anything is read; one that cannot be undone
  // now keeps its half out of every list (the gate has said why).
  if (!gate_.Pass(lead)) return false;
  const store::Outcome status = data_.ReadTogether(layouts, records);
  if (!status.ok()) {
    ShowFailure(*c_.messages, lead, status);
    return false;
  }
  return true;
}

void frmFacturas::Refresh() {
  std::vector<store::Records> read;
  // A failed reading leaves book_, shown_ and the tables as they were.
  if (!Read(messages::kInvoiceListNotRead, BookLayouts(), &read)) return;
  book_ = std::make_shared<const SalesBook>(std::move(read));
  ShowSearch();
  // The close and the dates of the same reading, as their boxes say.
  if (const std::optional<Date> date = CloseDate(false)) {
    ShowClose(CloseOfDay(*book_, *date));
  } else {
    c_.lstCierre->ShowRows(nullptr);
    c_.lblCierre->SetCaption(messages::kWriteCloseDate);
  }
  const std::optional<int32_t> days = ExpiryDays(false);
  const std::optional<Date> today = Today();
  if (days && today) {
    ShowExpiry(ExpiringProducts(book_->products(), *today, *days));
  } else {
    c_.lstVencimientos->ShowRows(nullptr);
    c_.lstSinFecha->ShowRows(nullptr);
    c_.lblVencimientos->SetCaption(messages::WriteDaysText(kMostExpiryDays));
  }
}

void frmFacturas::txtBuscar_Change() {
  // While book_ is null no reading has succeeded yet, and there is nothing to search.
  if (book_) ShowSearch();
}

void frmFacturas::ShowSearch() {
  // A new vector is made each time and the old one is left unchanged, since rows handed out
  // earlier may still refer to it. It is set before ShowLines, which looks the selected row up in
  // it.
  shown_ = std::make_shared<const std::vector<int32_t>>(book_->Find(c_.txtBuscar->Text()));
  c_.lstFacturas->ShowRows(std::make_shared<InvoiceRows>(book_, shown_));
  ShowLines();
}

void frmFacturas::lstFacturas_Click() { ShowLines(); }

void frmFacturas::ShowLines() {
  const int32_t row = c_.lstFacturas->SelectedIndex();
  // Covers a list never filled, no row selected and a selection past the end of a shorter search
  // result. The table and its note are cleared together, so that nothing of an earlier invoice
  // remains.
  if (!shown_ || row < 0 || static_cast<size_t>(row) >= shown_->size()) {
    c_.lstLineas->ShowRows(nullptr);
    c_.lblLineas->SetCaption("");
    return;
  }
  const InvoiceLines lines = LinesOfInvoice(*book_, (*shown_)[static_cast<size_t>(row)]);
  std::vector<std::vector<std::string>> rows;
  for (const InvoiceLine& line : lines.lines)
    rows.push_back({line.cantidad, line.producto, line.precio, line.subtotal});
  c_.lstLineas->ShowRows(Rows(std::move(rows)));
  c_.lblLineas->SetCaption(LinesNote(lines));
}

std::optional<int32_t> frmFacturas::ChosenSale() {
  const int32_t row = c_.lstFacturas->SelectedIndex();
  if (!shown_ || row < 0 || static_cast<size_t>(row) >= shown_->size()) {
    Tell(*c_.messages, messages::kChooseAnInvoice);
    return std::nullopt;
  }
  // The sale's index in book_, not the row, is what Sale and LinesOfInvoice take.
  return (*shown_)[static_cast<size_t>(row)];
}

std::optional<Date> frmFacturas::CloseDate(bool tell) {
  const std::optional<Date> date = ReadDate(c_.txtFecha->Text());
  if (!date && tell) Tell(*c_.messages, messages::kWriteCloseDate);
  return date;
}

std::optional<int32_t> frmFacturas::ExpiryDays(bool tell) {
  const std::string text = storage::Trim(c_.txtDias->Text());
  int32_t days = 0;
  // At most four digits keep days at 9999 or below, so the sum cannot overflow before the limit is
  // tested. "0030" gives 30, "3661" is over kMostExpiryDays, and "3a" turns unreadable at the "a"
  // and stays so.
  bool readable = !text.empty() && text.size() <= 4;
  for (char c : text) {
    readable = readable && c >= '0' && c <= '9';
    if (readable) days = days * 10 + (c - '0');
  }
  if (readable && days <= kMostExpiryDays) return days;
  if (tell) Tell(*c_.messages, messages::WriteDaysText(kMostExpiryDays));
  return std::nullopt;
}

std::optional<Date> frmFacturas::Today() { return ReadDate(today_()); }

void frmFacturas::ShowClose(const DayClose& close) {
  std::vector<std::vector<std::string>> rows;
  for (const MethodTakings& m : close.methods) rows.push_back({MethodName(m.method), std::to_string(m.sales), m.total});
  // The total row comes last and is there even when no payment method has a row.
  rows.push_back({messages::kTotalRow, std::to_string(close.sales), close.total});
  c_.lstCierre->ShowRows(Rows(std::move(rows)));
  c_.lblCierre->SetCaption(messages::CloseCaption(close.sales, FormatDate(close.date), close.first_invoice,
                                                  close.last_invoice, !CloseNotes(close).empty()));
}

void frmFacturas::ShowExpiry(const Expiry& expiry) {
  std::vector<std::vector<std::string>> due;
  for (const ExpiringProduct& p : expiry.due) due.push_back({p.vencimiento, p.detalle, p.stock, DaysText(p.days)});
  c_.lstVencimientos->ShowRows(Rows(std::move(due)));
  std::vector<std::vector<std::string>> odd;
  // These rows have no fourth cell: without a date there is no count of days, and p.days is still
  // 0, which would read as today.
  for (const ExpiringProduct& p : expiry.unreadable) odd.push_back({p.vencimiento, p.detalle, p.stock});
  c_.lstSinFecha->ShowRows(Rows(std::move(odd)));
  c_.lblVencimientos->SetCaption(messages::ExpiryCaption(static_cast<int32_t>(expiry.due.size()), expiry.past,
                                                         static_cast<int32_t>(expiry.unreadable.size()),
                                                         FormatDate(expiry.until)));
}

std::optional<DayClose> frmFacturas::FreshClose() {
  const std::optional<Date> date = CloseDate(true);
  if (!date) return std::nullopt;
  std::vector<store::Records> read;
  // A close needs the sales alone, so no other layout is read. The date was checked first, so an
  // unreadable one costs no reading.
  if (!Read(messages::kCloseNotMade, {&storage::VentaLayout()}, &read)) return std::nullopt;
  const DayClose close = CloseOfDay(SalesBook(std::move(read)), *date);
  ShowClose(close);
  return close;
}

std::optional<Expiry> frmFacturas::FreshExpiry() {
  const std::optional<int32_t> days = ExpiryDays(true);
  if (!days) return std::nullopt;
  const std::optional<Date> today = Today();
  if (!today) {
    Tell(*c_.messages, messages::kTodayNotRead);
    return std::nullopt;
  }
  std::vector<store::Records> read;
  if (!Read(messages::kExpiryListNotRead, {&storage::ProductoLayout()}, &read)) return std::nullopt;
  // SalesBook takes its records in the order of BookLayouts, where the products are at index 3;
  // the other places stay empty. This index must change with that order.
  std::vector<store::Records> book(BookLayouts().size());
  book[3] = std::move(read[0]);
  const Expiry expiry = ExpiringProducts(SalesBook(std::move(book)).products(), *today, *days);
  ShowExpiry(expiry);
  return expiry;
}

void frmFacturas::cmdCierre_Click() {
  const std::optional<DayClose> close = FreshClose();
  if (!close) return;
  const std::vector<std::string> notes = CloseNotes(*close);
  if (!notes.empty()) Tell(*c_.messages, Joined(notes));
}

void frmFacturas::cmdVencimientos_Click() { FreshExpiry(); }

bool frmFacturas::Header(std::vector<std::string>* lines) {
  storage::PracticeHeader header;
  const Status status = storage::ReadPracticeHeader(folder_, &header);
  if (!status.ok()) {
    ShowFailure(*c_.messages, messages::kHeaderNotRead, status, messages::kHeaderToMend);
    return false;
  }
  // A missing file does not stop the page. The flag is held outside the window, so the advice is
  // not repeated when another window is opened with the same Reminders.
  if (!header.present && !reminders_->header_told) {
    reminders_->header_told = true;
    Tell(*c_.messages, messages::NoHeaderText(storage::kPracticeHeaderFile, folder_name_));
  }
  *lines = std::move(header.lines);
  return true;
}

std::optional<controls::Paper> frmFacturas::ChosenPaper() {
  // The paper picked from the list, or typed as the list names it.
  const std::string text = storage::Trim(c_.cmbPapel->Text());
  // The match is exact after trimming, capitals included.
  for (size_t k = 0; k < std::size(kPapers); ++k) {
    if (text == messages::kPaperNames[k]) return kPapers[k];
  }
  Tell(*c_.messages, messages::kChoosePaper);
  return std::nullopt;
}

void frmFacturas::Print(const controls::PrintDocument& page, const std::string& lead) {
  const std::optional<controls::Paper> paper = ChosenPaper();
  if (!paper) return;
  bool printed = false;
  const Status status = c_.printer->Print(page, *paper, &printed);
  if (!status.ok()) ShowFailure(*c_.messages, lead, status);
}

void frmFacturas::SavePdf(const controls::PrintDocument& page, const std::string& suggested_name,
                          const std::string& lead) {
  // The paper is settled before the file dialog opens, so that the user does not choose a file for
  // a page that has no paper size.
  const std::optional<controls::Paper> paper = ChosenPaper();
  if (!paper) return;
  std::string path;
  if (!c_.printer->ChooseSaveFile(suggested_name, &path)) return;
  const Status status = c_.printer->WritePdf(page, *paper, path);
  if (!status.ok()) return ShowFailure(*c_.messages, lead, status);
  Tell(*c_.messages, messages::PdfSavedText(path));
}

void frmFacturas::cmdImprimir_Click() {
  const std::optional<int32_t> sale = ChosenSale();
  std::vector<std::string> header;
  // Without a sale the header is not read, so the user gets one message and not two.
  if (!sale || !Header(&header)) return;
  // The page is made from book_, the reading on the screen, and not from a new one; the sale's
  // index has a meaning only within that book.
  Print(InvoiceDocument(*book_, *sale, LinesOfInvoice(*book_, *sale), header), messages::kInvoiceNotPrinted);
}

void frmFacturas::cmdGuardarPdf_Click() {
  const std::optional<int32_t> sale = ChosenSale();
  std::vector<std::string> header;
  if (!sale || !Header(&header)) return;
  SavePdf(InvoiceDocument(*book_, *sale, LinesOfInvoice(*book_, *sale), header),
          "factura-" + FileNamePart(book_->Sale(*sale).NumFactura.Trimmed()) + ".pdf", messages::kInvoicePdfNotSaved);
}

void frmFacturas::cmdImprimirCierre_Click() {
  // The close is read and shown again first, so that the paper agrees with the table on the
  // screen.
  const std::optional<DayClose> close = FreshClose();
  std::vector<std::string> header;
  if (!close || !Header(&header)) return;
  Print(CloseDocument(*close, header), messages::kCloseNotPrinted);
}

void frmFacturas::cmdPdfCierre_Click() {
  const std::optional<DayClose> close = FreshClose();
  std::vector<std::string> header;
  if (!close || !Header(&header)) return;
  SavePdf(CloseDocument(*close, header), "cierre-" + DateForFileName(close->date) + ".pdf",
          messages::kClosePdfNotSaved);
}

void frmFacturas::cmdImprimirVencimientos_Click() {
  const std::optional<Expiry> expiry = FreshExpiry();
  std::vector<std::string> header;
  if (!expiry || !Header(&header)) return;
  Print(ExpiryDocument(*expiry, header), messages::kExpiryNotPrinted);
}

void frmFacturas::cmdPdfVencimientos_Click() {
  // Today and the days are taken again too, so the table, the PDF and the date in its name all
  // come from one Expiry.
  const std::optional<Expiry> expiry = FreshExpiry();
  std::vector<std::string> header;
  if (!expiry || !Header(&header)) return;
  SavePdf(ExpiryDocument(*expiry, header), "vencimientos-" + DateForFileName(expiry->today) + ".pdf",
          messages::kExpiryPdfNotSaved);
}

void frmFacturas::cmdExportar_Click() {
  const std::optional<Date> from = ReadDate(c_.txtDesde->Text());
  const std::optional<Date> to = ReadDate(c_.txtHasta->Text());
  if (!from || !to) return Tell(*c_.messages, messages::kWriteCsvDates);
  // Equal dates pass, for a span of one day.
  if (DayNumber(*from) > DayNumber(*to)) return Tell(*c_.messages, messages::kFromAfterTo);
  std::string path;
  const std::string suggested = "ventas-" + DateForFileName(*from) + "-a-" + DateForFileName(*to) + ".csv";
  if (!c_.save_dialog->Choose(messages::kCsvDialogTitle, suggested, messages::kCsvFilterName, "csv", &path)) return;
  // Read once the file is chosen, so that the file holds the sales as they are now.
  std::vector<store::Records> read;
  if (!Read(messages::kCsvNotExported, BookLayouts(), &read)) return;
  const SalesBook book(std::move(read));
  CsvSummary summary;
  const std::string file = SalesCsv(book, *from, *to, &summary);
  // Tells whether the new file took the place of the old one, which the status alone does not.
  // Three endings follow: failed with nothing replaced, replaced but with a failure all the same,
  // and done.
  bool replaced = false;
  Status status = storage::ReplaceWithNewImage(
      folder_, path, std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), &replaced);
  // The user knows the file by the name chosen, not by that of the temporary file beside it.
  if (!status.ok()) status = Status::IOError(path, status.operation(), status.error_code());
  if (!status.ok() && !replaced)
    return ShowFailure(*c_.messages, messages::kCsvNotExported, status, messages::kCsvNothingWritten);
  // Built before the status is tested again because both remaining endings use it: as the whole
  // message, or as the lead of the failure when the file was written nevertheless.
  const std::string done = messages::CsvDoneText(summary.sales, summary.lines, FormatDate(*from), FormatDate(*to), path,
                                                 summary.unreadable_dates,
                                                 NamedInvoices(summary.unreadable_invoices, summary.unreadable_dates));
  if (!status.ok()) return ShowFailure(*c_.messages, done, status, messages::kCsvWrittenNotSafe);
  Tell(*c_.messages, done);
}

}  // namespace invoices
