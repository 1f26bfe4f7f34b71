// The close of a day: its sales, its first and last invoice, and the takings by
// payment method, added up as the sales window adds its subtotals.

#include "invoices/day_close.h"

#include <gtest/gtest.h>

#include "invoice_records.h"

namespace invoices {
namespace {

using invoices_testing::Book;
using invoices_testing::Venta;

const Date kDay{3, 1, 2027};

// Flattens the takings to name, count and sum in the order of the close, so one comparison checks
// the rows, their order and their texts.
std::vector<std::vector<std::string>> Takings(const DayClose& close) {
  std::vector<std::vector<std::string>> rows;
  for (const MethodTakings& m : close.methods) rows.push_back({MethodName(m.method), std::to_string(m.sales), m.total});
  return rows;
}

TEST(DayClose, CountsTheDaysSalesAndAddsEachPaymentMethod) {
  // Invoices 40 and 46 fall on the neighbouring days and must add nothing. Invoices 42 and 44
  // write the same day as 3/1/2027 and 03-01-2027, so the day has to be compared as a date, not as
  // text.
  const SalesBook book = Book({
      Venta("40", "02/01/2027", "C01", "Efectivo", "100"),  // the day before
      Venta("41", "03/01/2027", "C01", "Efectivo", "12.5"), Venta("42", "3/1/2027", "C02", "Tarjeta", "30"),
      Venta("43", "03/01/2027", "", "Efectivo", "7.25"),
      Venta("44", "03-01-2027", "C03", "Transferen", "5"),  // typed, cut at ten
      Venta("45", "03/01/2027", "C03", "", "1"), Venta("46", "04/01/2027", "C01", "Efectivo", "100"),  // the day after
  });
  const DayClose close = CloseOfDay(book, kDay);
  EXPECT_EQ(close.sales, 5);
  EXPECT_EQ(close.first_invoice, "41");
  EXPECT_EQ(close.last_invoice, "45");
  // Efectivo is 12.5 + 7.25 = 19.75 from invoices 41 and 43. Débito has a row although nothing was
  // sold with it, and the sale with a blank method gets a row of its own after the named ones.
  EXPECT_EQ(Takings(close), (std::vector<std::vector<std::string>>{{"Efectivo", "2", "19.75"},
                                                                   {"Tarjeta", "1", "30"},
                                                                   {"Débito", "0", "0"},
                                                                   {"Transferen", "1", "5"},
                                                                   {"(sin forma de pago)", "1", "1"}}));
  // 19.75 + 30 + 0 + 5 + 1 = 55.75, so the sale without a method counts in the total too.
  EXPECT_EQ(close.total, "55.75");
  EXPECT_TRUE(CloseNotes(close).empty());
}

TEST(DayClose, TheTotalAddsTheMethodsSumsAsTheyAreShown) {
  // Added as doubles the sums give 3123334442.33333; shown first and read back, as the
  // sales window adds its subtotals, 3123333448.66667 and 993.666666 give ...34.
  const SalesBook book = Book(
      {Venta("1", "03/01/2027", "", "Efectivo", "1056666666"), Venta("2", "03/01/2027", "", "Efectivo", "116.666666"),
       Venta("3", "03/01/2027", "", "Efectivo", "2066666666"), Venta("4", "03/01/2027", "", "Tarjeta", "524.666666"),
       Venta("5", "03/01/2027", "", "Tarjeta", "469")});
  const DayClose close = CloseOfDay(book, kDay);
  // The exact sum is 3123333448.666666, which has sixteen digits. The text keeps fifteen, so it is
  // rounded up to end in .66667.
  EXPECT_EQ(close.methods[0].total, "3123333448.66667");
  EXPECT_EQ(close.methods[1].total, "993.666666");
  // Adding the shown sums gives 3123333448.66667 + 993.666666 = 3123334442.333336, shown as
  // ...42.33334. The unrounded sums would give ...42.333332 and so ...42.33333, one less in the
  // last digit.
  EXPECT_EQ(close.total, "3123334442.33334");
}

// The book does hold a sale, but of the day before, so this checks a day without sales and not an
// empty book.
TEST(DayClose, ADayWithoutSalesHasNoInvoicesAndZeroTakings) {
  const DayClose close = CloseOfDay(Book({Venta("1", "02/01/2027", "", "Efectivo", "5")}), kDay);
  EXPECT_EQ(close.sales, 0);
  EXPECT_EQ(close.first_invoice, "");
  EXPECT_EQ(close.total, "0");
  // Three methods keep their rows with no sales at all. Rows such as "Transferen" or the one for a
  // blank method appear when a sale of the day needs them.
  EXPECT_EQ(Takings(close).size(), 3u);
}

TEST(DayClose, TotalsThatAreNotNumbersCountAsParseNumberReadsThemAndAreNamed) {
  const SalesBook book =
      Book({Venta("7", "03/01/2027", "", "Efectivo", "12,50"), Venta("8", "03/01/2027", "", "Efectivo", "abc"),
            Venta("9", "03/01/2027", "", "Efectivo", ""), Venta("10", "03/01/2027", "", "Efectivo", "3")});
  const DayClose close = CloseOfDay(book, kDay);
  // Reading "12,50" stops at the comma and gives 12, while "abc" and the empty text give 0, so the
  // sum is 12 + 0 + 0 + 3 = 15. Odd totals are still added for what they read as, not left out.
  EXPECT_EQ(close.methods[0].total, "15");
  EXPECT_EQ(close.odd_totals,
            (std::vector<std::string>{"Factura 7: «12,50» cuenta como 12", "Factura 8: «abc» cuenta como 0",
                                      "Factura 9: «» cuenta como 0"}));
  const std::vector<std::string> notes = CloseNotes(close);
  // One heading line and then one line for each of the three odd totals. Invoice 10 has a proper
  // number and is not named.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], "3 totales no son números:");
}

TEST(DayClose, SalesWhoseDateDoesNotReadAreInNoCloseAndAreNamed) {
  std::vector<invoices_testing::Bytes> ventas = {Venta("1", "03/01/2027", "", "Efectivo", "5"),
                                                 Venta("2", "3 de enero", "", "Efectivo", "5"),
                                                 Venta("3", "03/01/27", "", "Efectivo", "5")};
  // Invoices 4 to 14 are eleven sales with an empty date. With invoices 2 and 3 that makes
  // thirteen unreadable ones, enough to overflow the list of names in the note.
  for (int i = 4; i <= 14; ++i) ventas.push_back(Venta(std::to_string(i), "", "", "Efectivo", "1"));
  const DayClose close = CloseOfDay(Book(ventas), kDay);
  EXPECT_EQ(close.sales, 1);
  // A sale without a readable date belongs to no day, so the count covers the whole book,
  // whichever day is being closed.
  EXPECT_EQ(close.unreadable_dates, 13);
  const std::vector<std::string> notes = CloseNotes(close);
  ASSERT_EQ(notes.size(), 1u);
  // The count gives all 13, but the note names the first ten, invoices 2 to 11 in file order, and
  // the dots stand for 12, 13 and 14.
  EXPECT_EQ(
      notes[0],
      "13 ventas tienen una fecha que no se lee como dd/mm/aaaa y no entra en ningún cierre: facturas 2, 3, 4, 5, 6, "
      "7, 8, 9, 10, 11...");
}

// As many sales as are named, or one more: only a list that leaves some out ends in "...".
TEST(DayClose, TheNamedSalesEndInDotsOnlyWhenSomeAreLeftOut) {
  // Ten is the most the note names: at ten the list ends in a full stop, at eleven the dots take
  // its place.
  const struct {
    int unreadable;
    const char* note;
  } cases[] = {
      {10,
       "10 ventas tienen una fecha que no se lee como dd/mm/aaaa y no entra en ningún cierre: facturas 1, 2, 3, 4, "
       "5, 6, 7, 8, 9, 10."},
      {11,
       "11 ventas tienen una fecha que no se lee como dd/mm/aaaa y no entra en ningún cierre: facturas 1, 2, 3, 4, "
       "5, 6, 7, 8, 9, 10..."},
  };
  for (const auto& c : cases) {
    std::vector<invoices_testing::Bytes> ventas;
    for (int i = 1; i <= c.unreadable; ++i) ventas.push_back(Venta(std::to_string(i), "", "", "Efectivo", "1"));
    const std::vector<std::string> notes = CloseNotes(CloseOfDay(Book(ventas), kDay));
    ASSERT_EQ(notes.size(), 1u) << c.unreadable;
    EXPECT_EQ(notes[0], c.note);
  }
}

}  // namespace
}  // namespace invoices
