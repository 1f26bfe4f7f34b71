// What a catalog window shows and says when the disk fails part way through an action:
// a change that was made is shown as made, so that every entry still stands for the
// record of its place; a sale left half done never costs a record that the window adds.
// Only in a folder: a server has no disk of the desk's to fail.

#include <gtest/gtest.h>

#include <cerrno>

#include "catalog_fixture.h"
#include "messages/catalog_texts.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"

namespace catalog_testing {
namespace {

using controls::MessageAnswer;
using testing_support::Call;
using testing_support::Fault;
using testing_support::FaultKind;
using testing_support::FilesHere;

// A catalog window in a folder of its own.
class Window : public CatalogFixture {
 public:
  explicit Window(Catalog c) { catalog = c; }
  int name_box() const { return static_cast<int>(SettingsOf(catalog).layout->name_field); }

  // The one message shown: it starts with `lead` and names the data file and the reason.
  void ExpectToldDoneButNotSafe(const char* lead) {
    const std::vector<std::string> prompts = OkPrompts();
    ASSERT_EQ(prompts.size(), 1u) << testing::PrintToString(prompts);
    const std::string& told = prompts[0];
    EXPECT_EQ(told.rfind(lead, 0), 0u) << told;
    EXPECT_NE(told.find("\"" + DataFile() + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("error de lectura o escritura en el disco"), std::string::npos) << told;
  }
};

class DiskTrouble : public testing::TestWithParam<Catalog> {};

// The two ways a replacement is done although a failure is reported: the folder cannot
// be put on the disk after the rename, or the rename took place and was reported failed.
const Fault kReplacedButNotSafe[] = {
    {FaultKind::kFailOnce, 1, EIO, 0, Call::kSyncFolder},
    {FaultKind::kDoneThenFail, 1, EIO, 0, Call::kRename},
};

// The record is gone from the file, so it is gone from the list: the entries after it
// point at their own records, and a modification writes over the record it shows.
TEST_P(DiskTrouble, ADeletionWhoseReplacementCannotBeMadeSafeIsShownDone) {
  const Catalog catalog = GetParam();
  for (const Fault& fault : kReplacedButNotSafe) {
    Window w(catalog);
    w.WriteData(Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez"), Named(catalog, "3", "Cruz")}));
    w.Open(catalog);
    w.ClickEntry(1);
    w.messages.shown.clear();
    w.messages.answers = {MessageAnswer::kYes};
    w.fs.Arm(fault);

    w.Press("cmdBajas");
    w.fs.ClearFaults();

    w.ExpectToldDoneButNotSafe(messages::kDeletedButNotSafe);
    EXPECT_EQ(w.DataBytes(), Join({Named(catalog, "1", "Abad"), Named(catalog, "3", "Cruz")}));
    EXPECT_EQ(w.Entries(), (std::vector<std::string>{Padded("Abad", 25), Padded("Cruz", 25)}));
    EXPECT_EQ(w.Selected(), -1);
    EXPECT_EQ(FilesHere(), std::vector<std::string>{w.DataFile()});

    w.ClickEntry(1);
    EXPECT_EQ(w.Boxes()[0], "3");
    w.Type(0, "33");
    w.Press("cmdModificar");
    EXPECT_EQ(w.DataBytes(), Join({Named(catalog, "1", "Abad"), Named(catalog, "33", "Cruz")}));
  }
}

// Each call of a deletion and of the listing after it failed in turn: whatever the
// window shows then, every entry opens the record it names. Where the record was
// deleted and only the listing failed, the window takes the entry out itself, and the
// entries after it stand for the records that have moved up one place.
TEST_P(DiskTrouble, AfterAnyFailingCallOfADeletionEachEntryOpensItsOwnRecord) {
  const Catalog catalog = GetParam();
  const std::vector<std::string> names = {"Abad", "Baez", "Cruz", "Diaz"};
  int listing_failed = 0;
  for (int64_t k = 1;; ++k) {
    Window w(catalog);
    std::vector<std::vector<uint8_t>> records;
    for (size_t i = 0; i < names.size(); ++i) records.push_back(Named(catalog, std::to_string(i + 1), names[i]));
    w.WriteData(Join(records));
    w.Open(catalog);
    w.ClickEntry(1);
    w.messages.shown.clear();
    w.messages.answers = {MessageAnswer::kYes};
    w.fs.FailCall(Call::kAny, k, EIO);

    w.Press("cmdBajas");
    const bool fired = w.fs.fault_fired();
    w.fs.ClearFaults();
    if (!fired) break;

    const std::vector<std::string> told = w.OkPrompts();
    const std::string context = "call " + std::to_string(k) + ", told " + testing::PrintToString(told);
    if (told.size() == 1 && told[0].find("pero no se pudo actualizar la lista") != std::string::npos) ++listing_failed;
    const std::vector<std::string> entries = w.Entries();
    for (size_t row = 0; row < entries.size(); ++row) {
      w.ClickEntry(static_cast<int>(row));
      EXPECT_EQ(Padded(w.Boxes()[static_cast<size_t>(w.name_box())], 25), entries[row]) << context << ", entry " << row;
    }
  }
  EXPECT_GT(listing_failed, 0) << "no call of the listing after the deletion failed";
}

// The listing after an addition sorts the file; when only making the sorted file safe
// fails, the list is that sorted file and the user is told what the disk reported.
TEST_P(DiskTrouble, AListingWhoseSortCannotBeMadeSafeShowsTheSortedFile) {
  const Catalog catalog = GetParam();
  for (const Fault& fault : kReplacedButNotSafe) {
    Window w(catalog);
    w.WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Diaz")}));
    w.Open(catalog);
    w.messages.shown.clear();
    w.Type(0, "3");
    w.Type(w.name_box(), "Abad");
    w.fs.Arm(fault);

    w.Press("cmdAltas");
    w.fs.ClearFaults();

    w.ExpectToldDoneButNotSafe(messages::kSortedButNotSafe);
    EXPECT_EQ(w.DataBytes(),
              Join({Named(catalog, "3", "Abad"), Named(catalog, "1", "Baez"), Named(catalog, "2", "Diaz")}));
    EXPECT_EQ(w.Entries(), (std::vector<std::string>{Padded("Abad", 25), Padded("Baez", 25), Padded("Diaz", 25)}));
    w.ClickEntry(0);
    EXPECT_EQ(w.Boxes()[0], "3");
  }
}

// A sale that a stop cut short left its journal; it covers this catalog's file (as it
// covers the products' file in a real sale). The addition undoes that sale first, so
// the undo cannot cut the new record off with the sale's bytes.
TEST_P(DiskTrouble, AnAdditionWhileAnUndoableSaleIsPendingKeepsTheNewRecord) {
  const Catalog catalog = GetParam();
  Window w(catalog);
  const auto baez = Named(catalog, "1", "Baez");
  w.WriteData(baez);
  w.Open(catalog);
  storage::RollbackJournal journal;
  journal.Add(storage::BeforeImage(w.DataFile(), true, static_cast<int64_t>(baez.size())));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  // The half sale had appended a record when it stopped.
  w.WriteData(Join({baez, Named(catalog, "9", "Venta a medias")}));
  w.messages.shown.clear();
  w.Type(0, "2");
  w.Type(w.name_box(), "Abad");

  w.Press("cmdAltas");

  EXPECT_TRUE(w.OkPrompts().empty()) << testing::PrintToString(w.OkPrompts());
  EXPECT_EQ(w.DataBytes(), Join({Named(catalog, "2", "Abad"), baez}));
  EXPECT_EQ(w.Entries(), (std::vector<std::string>{Padded("Abad", 25), Padded("Baez", 25)}));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{w.DataFile()});
}

INSTANTIATE_TEST_SUITE_P(Catalogs, DiskTrouble, testing::ValuesIn(AllCatalogs()), ParamName);

// A sale that cannot be undone now makes a listing show the file unsorted, and says so;
// where the file is missing there is no list to speak of, and only that is told.
TEST(PendingSale, ThatCannotBeUndoneIsNotToldOfAListThatIsNotShown) {
  for (Catalog catalog : {Catalog::kClientes, Catalog::kProveedores}) {
    CatalogFixture f;
    f.catalog = catalog;
    storage::RollbackJournal journal;
    journal.Add(storage::BeforeImage("ventas.dat", true, 0));
    ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
    testing_support::WriteBytes("ventas.dat", std::vector<uint8_t>(50, 'v'));
    f.fs.FailFrom(Call::kTruncate, 1, EIO);

    f.Open(catalog);

    EXPECT_EQ(f.OkPrompts(), std::vector<std::string>{messages::kMissingFileMessage}) << NameOf(catalog);
    EXPECT_TRUE(f.Entries().empty());
  }
}

}  // namespace
}  // namespace catalog_testing
