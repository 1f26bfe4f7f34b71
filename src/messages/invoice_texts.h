#pragma once
// The texts that the invoices window (invoices/frm_facturas.h) shows in its message
// boxes, its captions and its notes, each written once. The printed pages' titles and
// headings are the pages' design, in invoices/documents.cpp, as a window's captions are
// in its design.

#include <cstdint>
#include <string>

namespace messages {

// "1 venta", "3 ventas".
std::string Counted(int32_t n, const char* one, const char* many);

// The leads of the failures, what could not be done.
inline constexpr const char* kInvoiceListNotRead = "No se pudo leer la lista de facturas.";
inline constexpr const char* kCloseNotMade = "No se pudo hacer el cierre del día.";
inline constexpr const char* kExpiryListNotRead = "No se pudo leer la lista de vencimientos.";
inline constexpr const char* kCsvNotExported = "No se pudo exportar el archivo CSV.";
inline constexpr const char* kInvoiceNotPrinted = "No se pudo imprimir la factura.";
inline constexpr const char* kInvoicePdfNotSaved = "No se pudo guardar el PDF de la factura.";
inline constexpr const char* kCloseNotPrinted = "No se pudo imprimir el cierre del día.";
inline constexpr const char* kClosePdfNotSaved = "No se pudo guardar el PDF del cierre del día.";
inline constexpr const char* kExpiryNotPrinted = "No se pudo imprimir la lista de vencimientos.";
inline constexpr const char* kExpiryPdfNotSaved = "No se pudo guardar el PDF de la lista de vencimientos.";
inline constexpr const char* kHeaderNotRead = "No se pudo leer el encabezado de la clínica.";
inline constexpr const char* kHeaderToMend = "Corrija el archivo, o bórrelo para imprimir sin encabezado.";
inline constexpr const char* kTodayNotRead = "No se pudo leer la fecha de hoy del sistema.";

// What the user is asked to do first.
inline constexpr const char* kChooseAnInvoice = "Elija primero una factura de la lista.";
inline constexpr const char* kWriteCloseDate = "Escriba la fecha del cierre como dd/mm/aaaa, por ejemplo 03/01/2027.";
std::string WriteDaysText(int32_t most_days);
// The entries of cmbPapel, in its order, and what is said of a paper it does not offer.
// The roll's name is also the paper's name that the print dialog shows.
inline constexpr const char* kRollPaperName = "Rollo de 80 mm";
inline constexpr const char* kPaperNames[] = {"A4", "A5", kRollPaperName};
inline constexpr const char* kChoosePaper = "Elija en «Papel» A4, A5 o Rollo de 80 mm.";
inline constexpr const char* kWriteCsvDates = "Escriba las fechas «Desde» y «Hasta» como dd/mm/aaaa.";
inline constexpr const char* kFromAfterTo = "La fecha «Desde» es posterior a la fecha «Hasta».";

// Told once: the pages go without the practice's header, and how to give them one.
std::string NoHeaderText(const std::string& header_file, const std::string& folder_name);
std::string PdfSavedText(const std::string& path);

// The CSV export: its dialog, and what became of the file.
inline constexpr const char* kCsvDialogTitle = "Exportar CSV";
inline constexpr const char* kCsvFilterName = "CSV";
inline constexpr const char* kCsvNothingWritten = "No se escribió nada.";
inline constexpr const char* kCsvWrittenNotSafe = "El archivo quedó escrito, pero no se pudo asegurar en el disco.";
// `named`: the first invoices whose date does not read, as NamedInvoices lists them.
std::string CsvDoneText(int32_t sales, int32_t lines, const std::string& from, const std::string& to,
                        const std::string& path, int32_t unreadable_dates, const std::string& named);

// lblCierre: the sales of `day` and their first and last invoices.
std::string CloseCaption(int32_t sales, const std::string& day, const std::string& first, const std::string& last,
                         bool has_notes);
// lstCierre's last row, and a sale with no payment method.
inline constexpr const char* kTotalRow = "Total";
inline constexpr const char* kNoPaymentMethod = "(sin forma de pago)";
// The close's notes: totals that are no number, and sales whose date does not read.
std::string OddTotalsHeading(size_t count);
std::string OddTotalText(const std::string& invoice, const std::string& total, const std::string& counted_as);
std::string UnreadableDatesNote(int32_t count, const std::string& named);

// lblVencimientos, and the note of an expiry page with nothing due.
std::string NothingDueText(const std::string& until);
std::string ExpiryCaption(int32_t due, int32_t past, int32_t unreadable, const std::string& until);
// lstVencimientos' last column: "hoy", "en 3 días", "hace 1 día".
std::string DaysText(int64_t days);

// lblLineas: several sales under one number, and prices that do not give the total kept.
std::string SameNumberNote(int32_t sales);
inline constexpr const char* kPricesNotKept =
    "Los precios no se guardan con la venta y los de hoy no dan su total: vale el total guardado.";

}  // namespace messages
