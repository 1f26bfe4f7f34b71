// The lines of an invoice: quantity and product as the sale keeps them, and the unit
// price and subtotal worked out again only where they give the total it keeps.

#include "invoices/invoice_lines.h"

#include <gtest/gtest.h>

#include "invoice_records.h"

namespace invoices {
namespace {

using invoices_testing::Book;
using invoices_testing::Linea;
using invoices_testing::Producto;
using invoices_testing::Venta;

// "Vacuna triple felina" is longer than the ten characters a line keeps, so it is found by its
// beginning. Pipeta and Pastilla have prices whose sum is not exact in doubles.
const std::vector<invoices_testing::Bytes> kProducts = {Producto("V1", "Vacuna triple felina", "12.5"),
                                                        Producto("C1", "Collar", "3"), Producto("P1", "Pipeta", "0.1"),
                                                        Producto("P2", "Pastilla", "0.2")};

std::vector<std::vector<std::string>> Shown(const InvoiceLines& lines) {
  std::vector<std::vector<std::string>> rows;
  for (const InvoiceLine& l : lines.lines) rows.push_back({l.cantidad, l.producto, l.precio, l.subtotal});
  return rows;
}

// 3 x 12.5 = 37.5 and 2.5 x 3 = 7.5 make 45, the total the sale keeps, so today's prices are taken
// to be those of the sale.
TEST(InvoiceLines, ArePricedAsTheSalesWindowPricedThemWhenThatGivesTheKeptTotal) {
  const SalesBook book = Book({Venta("5", "03/01/2027", "C01", "Tarjeta", "45")},
                              {Linea("5", "Vacuna tri", "3"), Linea("5", "Collar", "2.5")}, {}, kProducts);
  // The second argument is the sale's position in the book and not its number: 0 is the sale
  // numbered 5.
  const InvoiceLines lines = LinesOfInvoice(book, 0);
  EXPECT_TRUE(lines.priced);
  EXPECT_EQ(Shown(lines), (std::vector<std::vector<std::string>>{{"3", "Vacuna tri", "12.5", "37.5"},
                                                                 {"2.5", "Collar", "3", "7.5"}}));
  EXPECT_EQ(LinesNote(lines), "");
}

TEST(InvoiceLines, SubtotalsAreAddedAsTheyAreShown) {
  // 0.1 + 0.2 is 0.30000000000000004 as doubles; the window showed 0.3.
  const SalesBook book = Book({Venta("1", "03/01/2027", "", "Efectivo", "0.3")},
                              {Linea("1", "Pipeta", "1"), Linea("1", "Pastilla", "1")}, {}, kProducts);
  // Comparing the raw sum with the kept 0.3 would leave this invoice without prices.
  EXPECT_TRUE(LinesOfInvoice(book, 0).priced);
}

// One reason for showing no prices, with the records that bring it about. The sale under test must
// be the first in ventas, as the test asks for position 0. The text in why becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct UnpricedCase {
  const char* why;
  std::vector<invoices_testing::Bytes> ventas;
  std::vector<invoices_testing::Bytes> lineas;
  std::vector<invoices_testing::Bytes> productos;
};

class Unpriced : public ::testing::TestWithParam<UnpricedCase> {};

// Whatever the reason, the lines keep what the sale kept, and say why there is no price.
TEST_P(Unpriced, ShowQuantityAndProductOnlyAndSaySo) {
  const SalesBook book = Book(GetParam().ventas, GetParam().lineas, {}, GetParam().productos);
  const InvoiceLines lines = LinesOfInvoice(book, 0);
  EXPECT_FALSE(lines.priced);
  // No line is dropped for want of a price.
  ASSERT_EQ(lines.lines.size(), GetParam().lineas.size());
  for (const InvoiceLine& line : lines.lines) {
    EXPECT_FALSE(line.cantidad.empty() && line.producto.empty());
    EXPECT_EQ(line.precio, "");
    EXPECT_EQ(line.subtotal, "");
  }
  EXPECT_NE(LinesNote(lines).find("no se guardan con la venta"), std::string::npos) << LinesNote(lines);
}

// The price now 14 gives 42 + 7.5 = 49.5 and not 45. "Vacuna ant" begins two products' names, and
// though 20 would match the total, the line cannot tell which was sold. A deleted product leaves
// nothing to make 37.5 from. The cut quantity gives 1234567 x 100 = 123456700, which is 80 short.
// "abc" is no total to compare with.
INSTANTIATE_TEST_SUITE_P(
    Table, Unpriced,
    ::testing::Values(UnpricedCase{"PriceChangedSince",
                                   {Venta("5", "03/01/2027", "C01", "Tarjeta", "45")},
                                   {Linea("5", "Vacuna tri", "3"), Linea("5", "Collar", "2.5")},
                                   {Producto("V1", "Vacuna triple felina", "14"), Producto("C1", "Collar", "3")}},
                      UnpricedCase{
                          "NameThatTwoProductsOfOtherPricesShare",
                          {Venta("5", "03/01/2027", "C01", "Tarjeta", "20")},
                          {Linea("5", "Vacuna ant", "1")},
                          {Producto("V2", "Vacuna antirrábica", "20"), Producto("V3", "Vacuna antiparasitaria", "9")}},
                      UnpricedCase{"ProductDeletedSince",
                                   {Venta("5", "03/01/2027", "C01", "Tarjeta", "37.5")},
                                   {Linea("5", "Vacuna tri", "3")},
                                   {Producto("C1", "Collar", "3")}},
                      // Eight digits typed; the line keeps seven, the sale was priced on all eight.
                      UnpricedCase{"QuantityCutByItsField",
                                   {Venta("5", "03/01/2027", "C01", "Tarjeta", "123456780")},
                                   {Linea("5", "Pipeta", "1234567")},
                                   {Producto("P1", "Pipeta", "100")}},
                      UnpricedCase{"TotalThatIsNotANumber",
                                   {Venta("5", "03/01/2027", "C01", "Tarjeta", "abc")},
                                   {Linea("5", "Collar", "1")},
                                   {Producto("C1", "Collar", "3")}}),
    [](const auto& p) { return std::string(p.param.why); });

TEST(InvoiceLines, ALineOfNoKnownProductHadNoPriceAndCountsAsNothing) {
  // The collar's 3 is the whole total, so the invoice is priced although two lines have no
  // product. Those show an empty price and a subtotal of "0", and the wholly empty line keeps its
  // row. "algo suelto" has eleven characters and comes back with ten.
  const SalesBook book =
      Book({Venta("5", "03/01/2027", "C01", "Efectivo", "3")},
           {Linea("5", "Collar", "1"), Linea("5", "algo suelto", "4"), Linea("5", "", "")}, {}, kProducts);
  const InvoiceLines lines = LinesOfInvoice(book, 0);
  EXPECT_TRUE(lines.priced);
  EXPECT_EQ(Shown(lines), (std::vector<std::vector<std::string>>{
                              {"1", "Collar", "3", "3"}, {"4", "algo suelt", "", "0"}, {"", "", "", "0"}}));
}

TEST(InvoiceLines, TenLinesAreShownInTheirOrder) {
  std::vector<invoices_testing::Bytes> lineas;
  // The quantities 1 to 10 add up to 55, and 55 x 3 = 165 is the kept total. They also mark the
  // order: sorted as text, "10" would come before "2".
  for (int i = 1; i <= 10; ++i) lineas.push_back(Linea("8", "Collar", std::to_string(i)));
  const SalesBook book = Book({Venta("8", "03/01/2027", "C01", "Efectivo", "165")}, lineas, {}, kProducts);
  const InvoiceLines lines = LinesOfInvoice(book, 0);
  ASSERT_EQ(lines.lines.size(), 10u);
  EXPECT_TRUE(lines.priced);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines.lines[static_cast<size_t>(i)].cantidad, std::to_string(i + 1));
  EXPECT_EQ(lines.lines[9].subtotal, "30");
}

TEST(InvoiceLines, SalesThatShareANumberShareTheirLinesAndAreNotPriced) {
  // The number began again at 1 after a last sale whose number was not a number.
  const SalesBook book = Book({Venta("1", "02/01/2027", "C01", "Efectivo", "3"), Venta("x", "02/01/2027", "", "", "0"),
                               Venta("1", "03/01/2027", "C02", "Efectivo", "6")},
                              {Linea("1", "Collar", "1"), Linea("1", "Collar", "2")}, {}, kProducts);
  // Position 2 is the second sale numbered 1. A line carries only the number, so both collar lines
  // belong to either sale; together they make 3 + 6 = 9, which is neither sale's total.
  const InvoiceLines lines = LinesOfInvoice(book, 2);
  EXPECT_EQ(lines.sales_numbered, 2);
  EXPECT_FALSE(lines.priced);
  EXPECT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(LinesNote(lines).rfind("Hay 2 ventas con este número: sus líneas van juntas.", 0), 0u) << LinesNote(lines);
}

}  // namespace
}  // namespace invoices
