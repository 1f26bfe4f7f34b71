// Which product records a sale rewrites and the stock texts it leaves, as a table.

#include "store/stock_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/records.h"
#include "support/case_name.h"
#include "support/record_builder.h"

namespace store {
namespace {

struct Product {
  const char* detalle;
  const char* stock;
};

// Records are numbered from 1 in file order, so {2, "7"} says that the second product ends with a
// stock of 7.
struct Expected {
  int32_t number;
  const char* stock;  // the stored field, trimmed
};

struct StockCase {
  const char* what;
  std::vector<Product> products;
  std::vector<SaleLine> lines;
  std::vector<Expected> changes;
};

// The code differs per record (P1, P2 and so on), so two products of one name are still distinct
// records. The fields besides name and stock are filled too, so losing one of them on the way back
// shows in the comparison.
std::vector<uint8_t> ProductsFile(const std::vector<Product>& products) {
  std::vector<std::vector<uint8_t>> records;
  for (size_t k = 0; k < products.size(); ++k) {
    records.push_back(testing_support::Record(
        storage::ProductoLayout(),
        {"P" + std::to_string(k + 1), products[k].detalle, "3", products[k].stock, "1", "01/2027", "S9"}));
  }
  return testing_support::Join(records);
}

// Each row gives the products, the sale's lines and the changes expected, in record order. In the
// row with Vacuna on two lines, 10 less 1 and 2 leaves 7, and Gasa is absent because untouched
// records are not listed. A quantity that is empty or no number counts as 0 but still rewrites the
// record: "05" becomes "5".
const StockCase kCases[] = {
    {"one line", {{"Vacuna", "10"}, {"Collar", "4"}}, {{"Vacuna", "2"}}, {{1, "8"}}},
    {"a fraction", {{"Vacuna", "10"}}, {{"Vacuna", "2.5"}}, {{1, "7.5"}}},
    {"below zero", {{"Vacuna", "1"}}, {{"Vacuna", "3"}}, {{1, "-2"}}},
    {"the whole quantity, not the 7 stored", {{"Vacuna", "100000000"}}, {{"Vacuna", "12345678"}}, {{1, "87654322"}}},
    {"a product on two lines loses both",
     {{"Gasa", "20"}, {"Vacuna", "10"}},
     {{"Vacuna", "1"}, {"", ""}, {"", ""}, {"Vacuna", "2"}},
     {{2, "7"}}},
    {"two records of one name both lose it",
     {{"Vacuna", "10"}, {"Vacuna", "5"}},
     {{"Vacuna", "1"}},
     {{1, "9"}, {2, "4"}}},
    {"the name is the whole trimmed Detalle",
     {{"Vacuna antirrabica", "10"}, {"Vacuna ant", "10"}},
     {{"Vacuna antirrabica", "1"}},
     {{1, "9"}}},
    {"spaces around the typed name match", {{"Vacuna", "10"}}, {{"  Vacuna ", "1"}}, {{1, "9"}}},
    {"case counts", {{"Vacuna", "10"}}, {{"vacuna", "1"}}, {}},
    {"a name that matches nothing changes nothing", {{"Vacuna", "10"}}, {{"Collar", "1"}}, {}},
    {"an empty quantity rewrites the stock in number form",
     {{"Vacuna", "05"}, {"Gasa", ""}},
     {{"Vacuna", ""}, {"Gasa", "dos"}},
     {{1, "5"}, {2, "0"}}},
    {"empty lines match a product with a blank name",
     {{"", "3"}, {"Vacuna", "10"}},
     {{"", ""}, {"   ", "1"}},
     {{1, "2"}}},
    {"a line with a quantity and no product changes no named product", {{"Vacuna", "10"}}, {{"", "4"}}, {}},
};

// gtest finds this by its name and argument type, and prints the row's description when a case
// fails.
void PrintTo(const StockCase& c, std::ostream* os) { *os << c.what; }

class StockChangesTable : public testing::TestWithParam<StockCase> {};

TEST_P(StockChangesTable, RewritesTheMatchingStocksAndNothingElse) {
  const StockCase& c = GetParam();
  const auto file = ProductsFile(c.products);
  const auto changes = StockChanges(file, c.lines);

  // Must stop the test on a mismatch, since the loop indexes both lists by the same k.
  ASSERT_EQ(changes.size(), c.changes.size());
  for (size_t k = 0; k < changes.size(); ++k) {
    EXPECT_EQ(changes[k].number, c.changes[k].number);
    EXPECT_EQ(changes[k].record.Stock.Trimmed(), c.changes[k].stock);
    // Everything but the stock is written back as it was read.
    auto former = storage::RecordFromBytes<storage::RegistroProducto>(
        storage::RecordOfImage(file, changes[k].number, sizeof(storage::RegistroProducto)));
    // With the new stock copied in, padding included, a remaining difference can only be in
    // another field.
    former.Stock = changes[k].record.Stock;
    const auto a = storage::RecordBytes(former);
    const auto b = storage::RecordBytes(changes[k].record);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
  }
}

// gtest wants unique names without spaces or punctuation, hence a name made from the index and the
// description.
INSTANTIATE_TEST_SUITE_P(Sales, StockChangesTable, testing::ValuesIn(kCases),
                         [](const auto& p) { return testing_support::CaseName(p.index, p.param.what); });

TEST(StockChanges, APartialLastRecordCountsAsItReads) {
  // Two records and a half: the count rounds 2.5 to 2, 2.6 to 3.
  auto file = ProductsFile({{"Gasa", "20"}, {"Collar", "4"}, {"Vacuna", "10"}});
  const std::vector<SaleLine> lines = {{"Vacuna", "1"}};
  // The third record, Vacuna's, is not counted at this length, and the two whole ones have other
  // names.
  file.resize(2 * sizeof(storage::RegistroProducto) + 40);
  EXPECT_TRUE(StockChanges(file, lines).empty());
  // Built again because the cut bytes are gone: growing the vector would fill the gap with zeros.
  file = ProductsFile({{"Gasa", "20"}, {"Collar", "4"}, {"Vacuna", "10"}});
  file.resize(2 * sizeof(storage::RegistroProducto) + 46);  // the stock field cut after its "1"
  const auto changes = StockChanges(file, lines);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].number, 3);
  // The cut stock reads as 1, not 10, and 1 less the 1 sold is 0.
  EXPECT_EQ(changes[0].record.Stock.Trimmed(), "0");
}

}  // namespace
}  // namespace store
