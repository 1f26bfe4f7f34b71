// "Chequear stock de productos": one message per product whose minimum exceeds its
// stock, in file order, then the closing message; nothing written, nothing changed.

#include <gtest/gtest.h>

#include "catalog_fixture.h"

namespace catalog_testing {
namespace {

using controls::MessageButtons;

constexpr const char* kDone = "Comprobación finalizada.";

// Only the name, stock and minimum vary between products. Stock is field 3, the box that the tests
// below fill with Type(3, ...).
std::vector<uint8_t> Product(const std::string& detalle, const std::string& stock, const std::string& minimo) {
  return Record(Catalog::kProductos, {"P", detalle, "10", stock, minimo, "12/2027", "PR1"});
}

std::string Below(const std::string& detalle) { return "El stock de " + detalle + " es menor que el stock mínimo"; }

class StockCheck : public testing::TestWithParam<StoreKind>, public CatalogFixture {
 protected:
  StockCheck() : CatalogFixture(GetParam()) {}
  // The window opens on an empty file, so records a test writes later reach the list only once
  // cmdVerlista is pressed.
  void SetUp() override {
    catalog = Catalog::kProductos;
    WriteData({});
    Open(Catalog::kProductos);
  }
  // Clears earlier messages first, so that the prompts compared afterwards come from this press
  // alone.
  void Check() {
    messages.shown.clear();
    Press("cmdStock");
  }
};

struct Row {
  const char* detalle;
  const char* stock;
  const char* minimo;
  bool reported;
};

// The comparison is strict: 5 against 5 is not reported. A blank counts as 0, so blank against 1
// and -2 against blank are both reported, while two blanks are not. Text such as "mucho" falls
// below 1, and 2.5 is below 3, so decimals must not be rounded up.
TEST_P(StockCheck, ReportsEveryMinimumAboveItsStockInFileOrder) {
  // Not in name order on disk: the check reads the file as it stands.
  const Row rows[] = {
      {"Vacuna", "4", "5", true},       {"Antiparasitario", "5", "5", false},
      {"Shampoo", "", "1", true},       {"Collar", "", "", false},
      {"Alimento", "mucho", "1", true}, {"Jeringa", "-2", "", true},
      {"Pipeta", "2.5", "3", true},     {"Gasa", "7", "3", false},
      {"Venda", "  12 ", "1 2", false},
  };
  std::vector<std::vector<uint8_t>> records;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    records.push_back(Product(row.detalle, row.stock, row.minimo));
    if (row.reported) expected.push_back(Below(row.detalle));
  }
  expected.push_back(kDone);
  const auto image = Join(records);
  WriteData(image);

  Check();

  EXPECT_EQ(messages.prompts(), expected);
  // Stops before the last message, since the closing one carries a different title.
  for (size_t i = 0; i + 1 < messages.shown.size(); ++i) {
    EXPECT_EQ(messages.shown[i].title, "Comprobando stock...");
    EXPECT_EQ(messages.shown[i].buttons, MessageButtons::kOk);
  }
  EXPECT_EQ(messages.shown.back().title, "Zovedevirav Quelvaro");
  EXPECT_EQ(messages.shown.back().buttons, MessageButtons::kOk);
  // The rows are out of name order, so a listing run by the check would have changed these bytes.
  EXPECT_EQ(DataBytes(), image);
}

TEST_P(StockCheck, ChangesNeitherTheListNorTheBoxes) {
  WriteData(Join({Product("Alfa", "1", "2"), Product("Beta", "1", "2")}));
  Press("cmdVerlista");
  ClickEntry(1);
  // Text not yet saved: reloading the record into the boxes would wipe it out and fail the
  // comparison below.
  Type(3, "typed");
  const auto entries = Entries();
  const auto boxes = Boxes();

  Check();

  EXPECT_EQ(messages.prompts(), (std::vector<std::string>{Below("Alfa"), Below("Beta"), kDone}));
  EXPECT_EQ(Entries(), entries);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Boxes(), boxes);
}

TEST_P(StockCheck, EmptyFileGivesOnlyTheClosingMessage) {
  Check();
  EXPECT_EQ(messages.prompts(), std::vector<std::string>{kDone});
}

TEST_P(StockCheck, MissingFileIsCreatedEmptyAndGivesOnlyTheClosingMessage) {
  // The window is already open, so it is the check itself that has to create the file again.
  RemoveData();
  Check();
  EXPECT_EQ(messages.prompts(), std::vector<std::string>{kDone});
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
  EXPECT_TRUE(DataBytes().empty());
}

TEST_P(StockCheck, BlankNameLeavesTwoSpacesInARow) {
  WriteData(Product("", "0", "1"));
  Check();
  EXPECT_EQ(messages.prompts(), (std::vector<std::string>{"El stock de  es menor que el stock mínimo", kDone}));
}

TEST_P(StockCheck, JudgesAModifiedProductByItsNewValuesBeforeAnyListing) {
  WriteData(Product("Vacuna", "10", "5"));
  Press("cmdVerlista");
  ClickEntry(0);
  // Stock drops from 10 to 1 against a minimum of 5. The old value would give no warning, so the
  // message proves that the saved one was read.
  Type(3, "1");
  Press("cmdModificar");

  Check();

  EXPECT_EQ(messages.prompts(), (std::vector<std::string>{Below("Vacuna"), kDone}));
}

INSTANTIATE_TEST_SUITE_P(Folder, StockCheck, testing::Values(StoreKind::kFolder));
#if QUELVARO_SERVER_TESTS
INSTANTIATE_TEST_SUITE_P(Server, StockCheck, testing::Values(StoreKind::kServer));
#endif

}  // namespace
}  // namespace catalog_testing
