// The products running out of date, and those whose date cannot be read.

#include "invoices/expiry.h"

#include <gtest/gtest.h>

#include "invoice_records.h"

namespace invoices {
namespace {

using invoices_testing::Book;
using invoices_testing::Producto;

const Date kToday{3, 1, 2027};

// Goes through a whole book, so the products come out of their record bytes as the window would
// get them. The result is returned by value because the book is a temporary that ends with this
// statement.
std::vector<storage::RegistroProducto> Products(const std::vector<invoices_testing::Bytes>& productos) {
  return Book({}, {}, {}, productos).products();
}

// The date is the text of the record, not a reformatted date, so "2/1/2027" must come back without
// added zeros.
std::vector<std::string> Names(const std::vector<ExpiringProduct>& entries) {
  std::vector<std::string> names;
  for (const ExpiringProduct& p : entries) names.push_back(p.detalle + " " + p.vencimiento + " " + p.stock);
  return names;
}

TEST(Expiry, ListsThePastAndTheDueSoonestFirstWithTheirStock) {
  const auto products = Products({
      Producto("A", "Antiparasitario", "1", "4", "02/02/2027"),  // 30 days on: the last that counts
      Producto("B", "Bolsa de pienso", "1", "9", ""),            // no date: nothing to watch
      Producto("C", "Collar", "1", "1", "03/02/2027"),           // 31 days on
      Producto("D", "Desparasitante", "1", "0", "2/1/2027"),     // yesterday
      Producto("E", "Enzimas", "1", "-2", "03/01/2027"),         // today
      Producto("F", "Fluido", "1", "3", "15/01/2027"),
      Producto("G", "Gotas", "1", "3", "15-01-2027"),  // the same day, later in the file
      Producto("H", "Hormona", "1", "5", "31/12/2020"),
  });
  const Expiry expiry = ExpiringProducts(products, kToday, 30);
  // 3 January plus 30 days is 2 February, and that last day is included: A is listed, while C, one
  // day later, is not.
  EXPECT_EQ(expiry.until, (Date{2, 2, 2027}));
  // Stock does not filter the list: products with 0 or -2 left are still shown. Fluido and Gotas
  // expire on the same day and keep their file order.
  EXPECT_EQ(Names(expiry.due),
            (std::vector<std::string>{"Hormona 31/12/2020 5", "Desparasitante 2/1/2027 0", "Enzimas 03/01/2027 -2",
                                      "Fluido 15/01/2027 3", "Gotas 15-01-2027 3", "Antiparasitario 02/02/2027 4"}));
  // Hormona and Desparasitante are past. Enzimas expires today and is counted as due but not as
  // past.
  EXPECT_EQ(expiry.past, 2);
  EXPECT_TRUE(expiry.unreadable.empty());
  std::vector<std::string> when;
  for (const ExpiringProduct& p : expiry.due) when.push_back(DaysText(p.days));
  // From 31/12/2020 to 3/1/2027 there are 1 + 2191 + 2 = 2194 days, the six years between holding
  // one leap day, in 2024. One day takes the singular "día".
  EXPECT_EQ(when, (std::vector<std::string>{"hace 2194 días", "hace 1 día", "hoy", "en 12 días", "en 12 días",
                                            "en 30 días"}));
}

TEST(Expiry, DatesThatDoNotReadAreListedApartAsTyped) {
  const auto products =
      Products({Producto("A", "Vacuna", "1", "3", "12/2026"), Producto("B", "Suero", "1", "2", "31/02/2027"),
                Producto("C", "Pomada", "1", "1", "ver caja"), Producto("D", "Gasas", "1", "8", " 1/1/2030")});
  const Expiry expiry = ExpiringProducts(products, kToday, 30);
  EXPECT_TRUE(expiry.due.empty());
  // Gasas is in neither list: its date reads despite the leading space, but 2030 is far beyond the
  // 30 days. The others keep their file order, since they have no date to sort by.
  EXPECT_EQ(Names(expiry.unreadable),
            (std::vector<std::string>{"Vacuna 12/2026 3", "Suero 31/02/2027 2", "Pomada ver caja 1"}));
}

TEST(Expiry, ZeroDaysIsTodayAndThePast) {
  const auto products =
      Products({Producto("A", "Ayer", "1", "1", "02/01/2027"), Producto("B", "Hoy", "1", "1", "03/01/2027"),
                Producto("C", "Mañana", "1", "1", "04/01/2027")});
  EXPECT_EQ(Names(ExpiringProducts(products, kToday, 0).due),
            (std::vector<std::string>{"Ayer 02/01/2027 1", "Hoy 03/01/2027 1"}));
  // The limit is counted in days and crosses the year: 31 December plus 4 is 4 January.
  EXPECT_EQ(ExpiringProducts(products, {31, 12, 2026}, 4).until, (Date{4, 1, 2027}));
}

}  // namespace
}  // namespace invoices
