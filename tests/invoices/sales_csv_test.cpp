// The sales of a span of dates as a CSV file, read back as a spreadsheet in a Spanish
// locale reads it: UTF-8 after its byte order mark, ";" between fields, quotes around a
// field that holds one, a decimal comma.

#include "invoices/sales_csv.h"

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "invoice_records.h"

namespace invoices {
namespace {

using invoices_testing::Book;
using invoices_testing::Cliente;
using invoices_testing::Linea;
using invoices_testing::Producto;
using invoices_testing::Venta;

using invoices_testing::ReadCsv;
using Table = invoices_testing::CsvTable;

// Builds small sales books, exports them with SalesCsv and reads the text back with ReadCsv, so
// the checks compare table cells and not raw text. Export is the shared path: it checks the byte
// order mark, strips it, and leaves the counts of the export in summary_ for the test to look at
// afterwards. The Fields table checks CsvNumber and CsvText one value at a time, both as written
// and as read back.
class SalesCsvTest : public ::testing::Test {
 protected:
  // The file read back without its byte order mark, which must be there.
  Table Export(const SalesBook& book, const Date& from, const Date& to) {
    const std::string text = SalesCsv(book, from, to, &summary_);
    // The mark is three bytes long in UTF-8, so the same 3 is cut off below; left in, it would
    // become part of the first heading.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    std::string failure;
    Table rows = ReadCsv(text.substr(3), &failure);
    EXPECT_EQ(failure, "");
    return rows;
  }

  CsvSummary summary_;
};

// Both kinds of row share these eleven columns. A "Venta" row fills the first seven; a "Línea" row
// fills the first three and can fill the last four, so the columns of the other kind stay empty.
const std::vector<std::string> kHeading = {"Registro", "Factura",       "Fecha",   "Código cliente",
                                           "Cliente",  "Forma de pago", "Total",   "Cantidad",
                                           "Producto", "Precio unit.",  "Subtotal"};

TEST_F(SalesCsvTest, HoldsEachSaleOfTheSpanAndThenItsLines) {
  // Sales 40 and 44 fall one day outside the span, while 41 and 43 fall on its first and last day,
  // so both ends count as inside. The line of sale 40 stands between the two of 41 and must not
  // come along. For 41 the subtotals are 3 x 12.5 = 37.5 and 2.5 x 3 = 7.5.
  const SalesBook book =
      Book({Venta("40", "31/12/2026", "C01", "Efectivo", "5"), Venta("41", "01/01/2027", "C01", "Tarjeta", "45"),
            Venta("42", "2/1/2027", "C07", "Débito", "-3.5"), Venta("43", "03/01/2027", "C02", "Efectivo", "1E+20"),
            Venta("44", "04/01/2027", "C01", "Efectivo", "9")},
           {Linea("41", "Vacuna tri", "3"), Linea("40", "Collar", "1"), Linea("41", "Collar", "2.5"),
            Linea("42", "Collar", "-1"), Linea("42", "algo", "2 unidades")},
           {Cliente("C01", "Zúñiga"), Cliente("C02", "Peña; hijos")},
           {Producto("V1", "Vacuna triple felina", "12.5"), Producto("C1", "Collar", "3")});
  const Table rows = Export(book, {1, 1, 2027}, {3, 1, 2027});
  EXPECT_EQ(rows, (Table{
                      kHeading,
                      {"Venta", "41", "01/01/2027", "C01", "Zúñiga", "Tarjeta", "45", "", "", "", ""},
                      {"Línea", "41", "01/01/2027", "", "", "", "", "3", "Vacuna tri", "12,5", "37,5"},
                      {"Línea", "41", "01/01/2027", "", "", "", "", "2,5", "Collar", "3", "7,5"},
                      // A client gone: the code alone; a date typed short, written whole.
                      {"Venta", "42", "02/01/2027", "C07", "C07", "Débito", "-3,5", "", "", "", ""},
                      {"Línea", "42", "02/01/2027", "", "", "", "", "-1", "Collar", "", ""},
                      {"Línea", "42", "02/01/2027", "", "", "", "", "2 unida", "algo", "", ""},
                      {"Venta", "43", "03/01/2027", "C02", "Peña; hijos", "Efectivo", "1E+20", "", "", "", ""},
                  }));
  EXPECT_EQ(summary_.sales, 3);
  // Two lines of sale 41 and two of 42; sale 43 has none, and the line of sale 40 is outside the
  // span.
  EXPECT_EQ(summary_.lines, 4);
  EXPECT_EQ(summary_.unreadable_dates, 0);
}

TEST_F(SalesCsvTest, SalesWhoseDateDoesNotReadAreLeftOutAndCounted) {
  const SalesBook book = Book({Venta("1", "ayer", "", "Efectivo", "5"), Venta("2", "03/01/2027", "", "Efectivo", "5"),
                               Venta("3", "03/01/27", "", "Efectivo", "5")});
  // The span is a century wide, so sales 1 and 3 can only be missing because "ayer" and the
  // two-digit year of "03/01/27" do not read as dates.
  const Table rows = Export(book, {1, 1, 2000}, {31, 12, 2099});
  ASSERT_EQ(rows.size(), 2u);
  // Row 0 is the heading, and column 1 is the invoice number.
  EXPECT_EQ(rows[1][1], "2");
  EXPECT_EQ(summary_.unreadable_dates, 2);
  EXPECT_EQ(summary_.unreadable_invoices, (std::vector<std::string>{"1", "3"}));
}

TEST_F(SalesCsvTest, AnEmptySpanGivesTheHeadingAlone) {
  const Table rows = Export(Book({Venta("1", "03/01/2027", "", "Efectivo", "5")}), {4, 1, 2027}, {5, 1, 2027});
  EXPECT_EQ(rows, (Table{kHeading}));
}

struct FieldCase {
  const char* kept;
  bool amount;          // a number text of the files (else a name, a code)
  const char* written;  // as the file holds it
  const char* read;     // as a spreadsheet reads it back
};

class Fields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Fields, KeepWhatWasTypedAndGiveNumbersADecimalComma) {
  // The flag picks the function under test: amounts go through CsvNumber, names and codes through
  // CsvText.
  const std::string written = GetParam().amount ? CsvNumber(GetParam().kept) : CsvText(GetParam().kept);
  EXPECT_EQ(written, GetParam().written);
  std::string failure;
  // The added ";" closes the field and opens an empty second one. Even an empty value then gives a
  // row to read, and a quote that ended in the wrong place would change the number of fields.
  const Table back = ReadCsv(written + ";\r\n", &failure);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], (std::vector<std::string>{GetParam().read, ""}));
}

// A spreadsheet can take text that begins with =, +, - or @ for a formula, so an apostrophe goes
// before it; "-2" reads as a number and gets none, "-1+2" does not and gets one. The apostrophe
// goes inside the quotes, and inner quotes are doubled.
INSTANTIATE_TEST_SUITE_P(
    Table, Fields,
    ::testing::Values(FieldCase{"12.5      ", true, "12,5", "12,5"}, FieldCase{"  7 ", true, "7", "7"},
                      FieldCase{"-2", true, "-2", "-2"}, FieldCase{"1.5E+20", true, "1,5E+20", "1,5E+20"},
                      FieldCase{"05", true, "5", "5"}, FieldCase{"12,50     ", true, "12,50", "12,50"},
                      FieldCase{"2 unidades", true, "2 unidades", "2 unidades"}, FieldCase{"abc", true, "abc", "abc"},
                      FieldCase{"          ", true, "", ""}, FieldCase{"-1+2", true, "'-1+2", "'-1+2"},
                      FieldCase{"Zúñiga", false, "Zúñiga", "Zúñiga"},
                      FieldCase{"Peña; hijos", false, "\"Peña; hijos\"", "Peña; hijos"},
                      FieldCase{"el \"Toby\"", false, "\"el \"\"Toby\"\"\"", "el \"Toby\""},
                      FieldCase{"=HIPERVINCULO(\"x\")", false, "\"'=HIPERVINCULO(\"\"x\"\")\"",
                                "'=HIPERVINCULO(\"x\")"},
                      FieldCase{"+34 600", false, "'+34 600", "'+34 600"},
                      FieldCase{"-Collar", false, "'-Collar", "'-Collar"},
                      FieldCase{"@SUMA", false, "'@SUMA", "'@SUMA"}, FieldCase{"", false, "", ""}),
    [](const auto& p) { return "c" + std::to_string(p.index); });

}  // namespace
}  // namespace invoices
