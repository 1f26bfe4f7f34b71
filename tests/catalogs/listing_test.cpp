// "Ver la lista": the file sorted on disk by its name field, the list showing it entry
// for record, and what the missing or empty file does in each catalog.

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "catalog_fixture.h"
#include "messages/catalog_texts.h"
#include "messages/folder_messages.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"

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

class ListingOrder : public testing::TestWithParam<std::tuple<StoreKind, Catalog, OrderCase>>, public CatalogFixture {
 protected:
  ListingOrder() : CatalogFixture(std::get<0>(GetParam())) {}
};

TEST_P(ListingOrder, SortsTheFileAndListsEachRecordsStoredName) {
  const auto& [kind, which, c] = GetParam();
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

QUELVARO_ON_EACH_STORE(
    ListingOrder, [](const auto& p) { return NameOf(std::get<1>(p.param)) + "_" + std::get<2>(p.param).what; },
    testing::ValuesIn(AllCatalogs()), testing::ValuesIn(kOrderCases));

class Listing : public CatalogTest {};

TEST_P(Listing, MissingFileIsReportedOrCreatedAsTheCatalogSays) {
  Open(catalog);
  EXPECT_TRUE(Entries().empty());
  if (SettingsOf(catalog).lists_only_existing_file) {
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, "Error al abrir la base de datos");
    EXPECT_EQ(messages.shown[0].title, "Zovedevirav Quelvaro");
    EXPECT_EQ(messages.shown[0].buttons, controls::MessageButtons::kOk);
    EXPECT_TRUE(Files().empty());
  } else {
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
    EXPECT_TRUE(DataBytes().empty());
  }
}

TEST_P(Listing, FileGoneSinceTheLastListing) {
  WriteData(Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez")}));
  Open(catalog);
  const auto before = Entries();
  RemoveData();

  Press("cmdVerlista");

  if (SettingsOf(catalog).lists_only_existing_file) {
    EXPECT_EQ(OkPrompts(), std::vector<std::string>{"Error al abrir la base de datos"});
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(Files().empty());
  } else {
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(DataBytes().empty());
  }
}

TEST_P(Listing, EmptyFileListsNothingAndIsNoError) {
  WriteData({});
  Open(catalog);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

TEST_P(Listing, ListingAgainShowsRecordsAppendedMeanwhileInTheirPlace) {
  WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Diaz")}));
  Open(catalog);
  WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Diaz"), Named(catalog, "3", "Castro")}));

  Press("cmdVerlista");

  EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Baez", 25), Padded("Castro", 25), Padded("Diaz", 25)}));
  EXPECT_EQ(DataBytes(),
            Join({Named(catalog, "1", "Baez"), Named(catalog, "3", "Castro"), Named(catalog, "2", "Diaz")}));
  EXPECT_EQ(Selected(), -1);
}

QUELVARO_ON_EACH_STORE(Listing, CatalogName, testing::ValuesIn(AllCatalogs()));

// Only in a folder, since they need a sale's journal on disk, and a disk that fails.

// A sale cut short by a stop left its journal; the products are put back as they were
// before that sale, and only then sorted.
TEST(PendingSale, IsUndoneBeforeTheProductsAreSorted) {
  CatalogFixture f;
  f.catalog = Catalog::kProductos;
  const auto zeta = Record(Catalog::kProductos, {"1", "Zeta", "10", "8", "1"});
  const auto alfa = Record(Catalog::kProductos, {"2", "Alfa", "10", "8", "1"});
  const auto before_sale = Join({zeta, alfa});
  storage::RollbackJournal journal;
  storage::BeforeImage image(f.DataFile(), true, static_cast<int64_t>(before_sale.size()));
  image.AddRegion(0, zeta);
  journal.Add(std::move(image));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  // The sale had taken 3 off the stock of Zeta when it stopped.
  f.WriteData(Join({Record(Catalog::kProductos, {"1", "Zeta", "10", "5", "1"}), alfa}));

  f.Open(Catalog::kProductos);

  EXPECT_EQ(f.DataBytes(), Join({alfa, zeta}));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{f.DataFile()});
  EXPECT_TRUE(f.messages.shown.empty());
}

// A sale's journal that cannot be undone now (the disk refuses every write): the
// products listing shows the file as it stands, in file order, and rewrites nothing,
// since the journal's bytes belong at their records' places; a writing action is
// refused; once the disk works again the next listing undoes the sale and sorts.
TEST(PendingSale, ThatCannotBeUndoneLeavesTheListingUnsortedAndStopsTheWritingActions) {
  CatalogFixture f;
  f.catalog = Catalog::kProductos;
  const auto zeta = Record(Catalog::kProductos, {"1", "Zeta", "10", "8", "1"});
  const auto alfa = Record(Catalog::kProductos, {"2", "Alfa", "10", "8", "1"});
  storage::RollbackJournal journal;
  storage::BeforeImage image(f.DataFile(), true, 160);
  image.AddRegion(0, zeta);
  journal.Add(std::move(image));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  const auto half_sale = Join({Record(Catalog::kProductos, {"1", "Zeta", "10", "5", "1"}), alfa});
  f.WriteData(half_sale);
  f.fs.FailFrom(testing_support::Call::kWrite, 1, EIO);

  f.Open(Catalog::kProductos);
  EXPECT_EQ(f.DataBytes(), half_sale);
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{Padded("Zeta", 25), Padded("Alfa", 25)}));
  ASSERT_EQ(f.OkPrompts().size(), 1u);
  EXPECT_EQ(f.OkPrompts()[0].rfind(messages::kUnsortedListing, 0), 0u) << f.OkPrompts()[0];
  EXPECT_NE(f.OkPrompts()[0].find("\"productos.dat\""), std::string::npos) << f.OkPrompts()[0];

  f.ClickEntry(1);
  EXPECT_EQ(f.Boxes()[1], "Alfa");
  f.messages.shown.clear();
  f.Press("cmdAltas");
  ASSERT_EQ(f.OkPrompts().size(), 1u);
  EXPECT_EQ(f.OkPrompts()[0].rfind("No se pudo dar de alta el registro.", 0), 0u) << f.OkPrompts()[0];
  EXPECT_EQ(f.DataBytes(), half_sale);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{f.DataFile(), store::kJournalFile}));

  f.fs.ClearFaults();
  f.messages.shown.clear();
  f.Press("cmdVerlista");
  EXPECT_TRUE(f.messages.shown.empty());
  EXPECT_EQ(f.DataBytes(), Join({alfa, zeta}));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{f.DataFile()});
}

class DamagedJournal : public testing::TestWithParam<Catalog> {};

// A journal that is no journal: each window's load sets it aside, says so once with
// the name it now has, and lists the file sorted; the next listing says nothing.
TEST_P(DamagedJournal, IsSetAsideAndToldOnceAndTheWindowGoesOn) {
  CatalogFixture f;
  f.catalog = GetParam();
  testing_support::WriteBytes(store::kJournalFile, testing_support::Bytes("\x01garbage"));
  f.WriteData(Join({Named(GetParam(), "1", "Zeta"), Named(GetParam(), "2", "Alfa")}));

  f.Open(GetParam());
  EXPECT_EQ(f.OkPrompts(),
            std::vector<std::string>{messages::SetAsideMessage(store::kJournalFile, "ventas.jnl.danado-1")});
  EXPECT_EQ(f.DataBytes(), Join({Named(GetParam(), "2", "Alfa"), Named(GetParam(), "1", "Zeta")}));
  EXPECT_EQ(testing_support::ReadBytes("ventas.jnl.danado-1"), testing_support::Bytes("\x01garbage"));

  f.messages.shown.clear();
  f.Press("cmdVerlista");
  EXPECT_TRUE(f.messages.shown.empty());
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{f.DataFile(), "ventas.jnl.danado-1"}));
}

INSTANTIATE_TEST_SUITE_P(Catalogs, DamagedJournal, testing::ValuesIn(AllCatalogs()), ParamName);

}  // namespace
}  // namespace catalog_testing
