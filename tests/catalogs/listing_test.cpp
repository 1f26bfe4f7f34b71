// "Ver la lista": the file sorted on disk by its name field, the list showing it entry
// for record, and what the missing or empty file does in each catalog.

#include <gtest/gtest.h>

#include <tuple>

#include "catalog_fixture.h"
#include "storage/rollback_journal.h"

namespace catalog_testing {
namespace {

using testing_support::FilesHere;

struct OrderCase {
  const char* what;
  std::vector<std::string> names;  // in file order before the listing
  std::vector<int> sorted;         // the positions in `names`, in the order listed
};

// Ordinal order of the code values: space, digits, capitals, small letters, then the
// accented letters and Ñ by their codes; equal names as the exchange sort leaves them.
const OrderCase kOrderCases[] = {
    {"CapitalsBeforeSmall", {"Perez", "alvarez", "Alvarez"}, {2, 0, 1}},
    {"EnyeAfterZ", {"Zapata", "Ñuñez", "Abad"}, {2, 0, 1}},
    {"AccentedAfterPlainLetters", {"Óscar", "Ortiz", "Ángel", "Zúñiga"}, {1, 3, 2, 0}},
    {"LeadingSpacesFirst", {"Abad", " Zapata", "9Lopez", "  Zapata"}, {3, 1, 2, 0}},
    {"ShorterNameFirst", {"Paza", "Paz Gomez", "Paz"}, {2, 1, 0}},
    {"EqualNamesInTheSortsOrder", {"Lopez", "Lopez", "Diaz"}, {2, 1, 0}},
    {"FullWidthName", {"Perez", "Abcdefghijklmnopqrstuvwxy"}, {1, 0}},
};

class ListingOrder : public CatalogFixture, public testing::TestWithParam<std::tuple<Catalog, OrderCase>> {};

TEST_P(ListingOrder, SortsTheFileAndListsEachRecordsStoredName) {
  const auto& [which, c] = GetParam();
  catalog = which;
  std::vector<std::vector<uint8_t>> records;
  for (size_t i = 0; i < c.names.size(); ++i) records.push_back(Named(which, "C" + std::to_string(i), c.names[i]));
  WriteData(Join(records));

  Open(which);

  std::vector<std::vector<uint8_t>> expected_records;
  std::vector<std::string> expected_entries;
  for (int i : c.sorted) {
    expected_records.push_back(records[i]);
    expected_entries.push_back(Padded(c.names[i], 25));
  }
  EXPECT_EQ(DataBytes(), Join(expected_records));
  EXPECT_EQ(Entries(), expected_entries);
  EXPECT_TRUE(messages.shown.empty());
  // Entry k stands for record k + 1: its click shows that record's code.
  for (size_t row = 0; row < c.sorted.size(); ++row) {
    ClickEntry(static_cast<int>(row));
    EXPECT_EQ(Boxes()[0], "C" + std::to_string(c.sorted[row])) << "entry " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, ListingOrder,
                         testing::Combine(testing::ValuesIn(kAllCatalogs), testing::ValuesIn(kOrderCases)),
                         [](const auto& info) {
                           return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
                         });

class Listing : public CatalogFixture, public testing::TestWithParam<Catalog> {
 protected:
  void SetUp() override { catalog = GetParam(); }
};

TEST_P(Listing, MissingFileIsReportedOrCreatedAsTheCatalogSays) {
  Open(GetParam());
  EXPECT_TRUE(Entries().empty());
  if (SettingsOf(GetParam()).lists_only_existing_file) {
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, "Error al abrir la base de datos");
    EXPECT_EQ(messages.shown[0].title, "Zovedevirav Quelvaro");
    EXPECT_EQ(messages.shown[0].buttons, controls::MessageButtons::kOk);
    EXPECT_TRUE(FilesHere().empty());
  } else {
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(FilesHere(), std::vector<std::string>{DataFile()});
    EXPECT_TRUE(DataBytes().empty());
  }
}

TEST_P(Listing, FileGoneSinceTheLastListing) {
  WriteData(Join({Named(GetParam(), "1", "Abad"), Named(GetParam(), "2", "Baez")}));
  Open(GetParam());
  const auto before = Entries();
  std::filesystem::remove(DataFile());

  Press("cmdVerlista");

  if (SettingsOf(GetParam()).lists_only_existing_file) {
    EXPECT_EQ(OkPrompts(), std::vector<std::string>{"Error al abrir la base de datos"});
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(FilesHere().empty());
  } else {
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(DataBytes().empty());
  }
}

TEST_P(Listing, EmptyFileListsNothingAndIsNoError) {
  WriteData({});
  Open(GetParam());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(FilesHere(), std::vector<std::string>{DataFile()});
}

TEST_P(Listing, ListingAgainShowsRecordsAppendedMeanwhileInTheirPlace) {
  WriteData(Join({Named(GetParam(), "1", "Baez"), Named(GetParam(), "2", "Diaz")}));
  Open(GetParam());
  WriteData(Join({Named(GetParam(), "1", "Baez"), Named(GetParam(), "2", "Diaz"), Named(GetParam(), "3", "Castro")}));

  Press("cmdVerlista");

  EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Baez", 25), Padded("Castro", 25), Padded("Diaz", 25)}));
  EXPECT_EQ(DataBytes(),
            Join({Named(GetParam(), "1", "Baez"), Named(GetParam(), "3", "Castro"), Named(GetParam(), "2", "Diaz")}));
  EXPECT_EQ(Selected(), -1);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, Listing, testing::ValuesIn(kAllCatalogs), ParamName);

// A sale cut short by a stop left its journal; the products are put back as they were
// before that sale, and only then sorted.
TEST(PendingSale, IsUndoneBeforeTheProductsAreSorted) {
  CatalogFixture f;
  f.catalog = Catalog::kProductos;
  const auto zeta = Record(Catalog::kProductos, {"1", "Zeta", "10", "8", "1"});
  const auto alfa = Record(Catalog::kProductos, {"2", "Alfa", "10", "8", "1"});
  const auto before_sale = Join({zeta, alfa});
  storage::RollbackJournal journal;
  journal.RememberFile(f.DataFile(), true, static_cast<int64_t>(before_sale.size()));
  journal.RememberBytes(f.DataFile(), 0, zeta);
  ASSERT_TRUE(journal.Write(storage::RealFileSystem()).ok());
  // The sale had taken 3 off the stock of Zeta when it stopped.
  f.WriteData(Join({Record(Catalog::kProductos, {"1", "Zeta", "10", "5", "1"}), alfa}));

  f.Open(Catalog::kProductos);

  EXPECT_EQ(f.DataBytes(), Join({alfa, zeta}));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{f.DataFile()});
  EXPECT_TRUE(f.messages.shown.empty());
}

}  // namespace
}  // namespace catalog_testing
