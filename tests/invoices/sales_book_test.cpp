// The sales as the invoices window reads them: each sale's client, its lines, its date,
// and the search that narrows the list as the user types.

#include "invoices/sales_book.h"

#include <gtest/gtest.h>

#include "invoice_records.h"
#include "support/case_name.h"

namespace invoices {
namespace {

using invoices_testing::Book;
using invoices_testing::Cliente;
using invoices_testing::Linea;
using invoices_testing::Producto;
using invoices_testing::Venta;

// Sale k of this book is invoice k + 1; the newest is the last.
SalesBook Clinic() {
  return Book(
      {
          Venta("1", "02/01/2027", "C01", "Efectivo", "25"), Venta("2", "02/01/2027", "C02", "Tarjeta", "9"),
          Venta("3", "3/1/2027", "C09", "Débito", "12"),  // a client deleted since
          Venta("4", "03/01/2027", "", "Efectivo", "0"),  // no client chosen
          Venta("12", "12/01/2027", "C03", "Efectivo", "7"),
          Venta("21", "ayer", "C01", "Efectivo", "3"),  // a date typed by hand
      },
      {Linea("1", "Vacuna tri", "2"), Linea("2", "Collar", "3"), Linea("1", "Collar", "1"), Linea("12", "Pipeta", "1")},
      {Cliente("C01", "Zúñiga"), Cliente("C02", "Benítez"), Cliente("C03", "NUÑEZ"), Cliente("C02", "Otro Benítez")});
}

std::vector<std::string> Numbers(const SalesBook& book, const std::vector<int32_t>& sales) {
  std::vector<std::string> numbers;
  for (int32_t k : sales) numbers.push_back(book.Sale(k).NumFactura.Trimmed());
  return numbers;
}

TEST(SalesBook, NamesEachSalesClientByItsSurnameOrByItsCodeWhenNoClientHasIt) {
  const SalesBook book = Clinic();
  ASSERT_EQ(book.sales(), 6);
  EXPECT_EQ(book.ClientText(0), "Zúñiga");
  // Two clients with one code: the first in the file.
  EXPECT_EQ(book.ClientText(1), "Benítez");
  EXPECT_EQ(book.ClientText(2), "C09");
  EXPECT_EQ(book.ClientText(3), "");
  EXPECT_EQ(book.ClientCode(2), "C09");
}

TEST(SalesBook, ASaleWithoutAClientIsNotTakenForAClientWithABlankCode) {
  const SalesBook book = Book({Venta("1", "03/01/2027", "", "Efectivo", "5")}, {}, {Cliente("", "Sin Código")});
  EXPECT_EQ(book.ClientText(0), "");
}

TEST(SalesBook, ReadsEachSalesDateWhereItReadsAsOne) {
  const SalesBook book = Clinic();
  EXPECT_EQ(book.SaleDay(0), DayNumber({2, 1, 2027}));
  EXPECT_EQ(book.SaleDay(2), DayNumber({3, 1, 2027}));
  EXPECT_EQ(book.SaleDay(5), std::nullopt);
}

TEST(SalesBook, TheLinesOfASaleAreThoseOfItsNumberInFileOrder) {
  const SalesBook book = Clinic();
  EXPECT_EQ(book.LinesOf(0), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(book.LinesOf(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(book.LinesOf(3), (std::vector<int32_t>{}));
  // "12" is not "1" followed by anything: the whole field counts.
  EXPECT_EQ(book.LinesOf(4), (std::vector<int32_t>{3}));
  EXPECT_EQ(book.SalesNumbered(0), 1);
}

TEST(SalesBook, AHalfRecordAtTheEndReadsPaddedWithSpaces) {
  store::Records ventas = invoices_testing::RecordsOf({Venta("1", "03/01/2027", "C01", "Efectivo", "5")});
  const std::vector<uint8_t> second = Venta("2", "03/01/2027", "C01", "Efectivo", "77");
  ventas.image.insert(ventas.image.end(), second.begin(), second.begin() + 42);
  ventas.count = 2;
  const SalesBook book({ventas});
  ASSERT_EQ(book.sales(), 2);
  EXPECT_EQ(book.Sale(1).Total.Text(), "77        ");
}

struct SearchCase {
  const char* typed;
  std::vector<std::string> found;  // invoice numbers, newest first
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsByNumberDateOrSurnameNewestFirst) {
  const SalesBook book = Clinic();
  EXPECT_EQ(Numbers(book, book.Find(GetParam().typed)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Search,
    ::testing::Values(
        // Nothing typed: every sale, the newest first.
        SearchCase{"", {"21", "12", "4", "3", "2", "1"}}, SearchCase{"   ", {"21", "12", "4", "3", "2", "1"}},
        // A number by its beginning; a date by its beginning or as the date it reads as.
        SearchCase{"1", {"12", "1"}}, SearchCase{"12", {"12"}}, SearchCase{"2", {"21", "2"}},
        SearchCase{"02/01", {"2", "1"}}, SearchCase{"03/01/2027", {"4", "3"}}, SearchCase{"3/1/2027", {"4", "3"}},
        SearchCase{"3-1-2027", {"4", "3"}}, SearchCase{"ayer", {"21"}},
        // A surname anywhere in it, without case or accents; a deleted client by its code.
        SearchCase{"zuñ", {"21", "1"}}, SearchCase{"ZUNIGA", {"21", "1"}}, SearchCase{"nuñez", {"12"}},
        SearchCase{"ben", {"2"}}, SearchCase{"c09", {"3"}}, SearchCase{"Otro", {}}, SearchCase{"x", {}}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.typed); });

TEST(SalesBook, AUnitPriceIsThePriceOfTheProductWhoseNameTheLineKeeps) {
  const SalesBook book =
      Book({},
           {Linea("1", "Vacuna tri", "2"), Linea("1", "Vacuna ant", "1"), Linea("1", "Pipeta", "1"),
            Linea("1", "Gato", "1"), Linea("1", "Collar", "1")},
           {},
           {Producto("V1", "Vacuna triple felina", "12.5"), Producto("V2", "Vacuna antirrábica", "20"),
            Producto("V3", "Vacuna antiparasitaria", "9"), Producto("P1", "  Pipeta", "4"),
            Producto("C1", "Collar", "3"), Producto("C2", "Collar", "3.0")});
  EXPECT_EQ(book.UnitPrice(0), "12.5      ");
  // Two products that the line's ten characters cannot tell apart, of other prices.
  EXPECT_EQ(book.UnitPrice(1), std::nullopt);
  // The line holds the trimmed name, as the sales window lists it.
  EXPECT_EQ(book.UnitPrice(2), "4         ");
  // No product of that name: the line kept no price.
  EXPECT_EQ(book.UnitPrice(3), "");
  // Two of one name and one price: the later one's text, as the sales window takes it.
  EXPECT_EQ(book.UnitPrice(4), "3.0       ");
}

TEST(Folded, DropsCaseAndAccentsOfTheSpanishLetters) {
  storage::FixedText<12> text;
  text.Assign("ÁÉÍÓÚÜÑáéíóúüñ");
  const auto b = text.bytes();
  EXPECT_EQ(Folded({b.data(), b.size()}), "aeiouunaeiou");
}

}  // namespace
}  // namespace invoices
