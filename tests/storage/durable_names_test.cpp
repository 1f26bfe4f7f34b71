// Renames and removals in the data folder, and what a caller learns of them when the
// disk fails part way.

#include "storage/durable_names.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "storage/before_image.h"
#include "storage/name_sort.h"
#include "storage/records.h"
#include "storage/replace_by_rewrite.h"
#include "storage/rollback_journal.h"
#include "support/fault_injecting_file_system.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::Fault;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The journal's name is its action's (the sale's, here); storage takes it as given.
constexpr const char* kJournalFile = "ventas.jnl";

// Every way that storage changes a name, each followed at once by the folder's flush.
TEST(DurableNames, EveryRenameAndRemovalIsFollowedByAFlushOfTheFolder) {
  ScratchDir dir;
  FaultInjectingFileSystem fs;
  const auto clients = testing_support::Join({testing_support::Record(ClienteLayout(), {"2", "Eva", "Ruiz"}),
                                              testing_support::Record(ClienteLayout(), {"1", "Ana", "Abad"})});
  WriteBytes("clientes.dat", clients);
  ASSERT_TRUE(OrdenarArchivo(fs, "clientes.dat", "temp.tmp", ClienteLayout()).ok());
  ASSERT_TRUE(
      ReplaceByRewrite(fs, "clientes.dat", "temp.tmp", ClienteLayout().length, [](int32_t n, std::span<const uint8_t>) {
        return n == 1 ? Decision::kDrop : Decision::kKeep;
      }).ok());
  // A journal written, then undone at the next start: the file it made removed, the journal too.
  RollbackJournal journal;
  journal.Add(BeforeImage("nuevo.dat", false, 0));
  ASSERT_TRUE(journal.Write(fs, kJournalFile).ok());
  WriteBytes("nuevo.dat", Bytes("x"));
  ASSERT_TRUE(RollBackInterruptedAction(fs, kJournalFile).ok());
  // A damaged journal, set aside.
  WriteBytes(kJournalFile, Bytes("garbage"));
  Recovery recovery;
  ASSERT_TRUE(RollBackInterruptedAction(fs, kJournalFile, &recovery).ok());
  ASSERT_TRUE(recovery.set_aside);

  int64_t changes = fs.calls(Call::kRename) + fs.calls(Call::kRemove);
  EXPECT_EQ(changes, 6);  // sort, deletion, journal written, file and journal removed, journal set aside
  EXPECT_EQ(fs.calls(Call::kSyncFolder), changes);
  EXPECT_EQ(testing_support::ChangesNotMadeDurable(fs.log()), "");
}

// Whether the change is there after a failure: a refused call changes nothing; a call
// that took place though it reported a failure, or whose folder could not be put on
// the disk afterwards, has made its change.
TEST(DurableNames, TellWhetherTheChangeIsThereAfterAFailure) {
  struct {
    const char* what;
    Fault fault;
    bool changed;
  } const cases[] = {
      {"no failure", {}, true},
      {"rename refused", {FaultKind::kFailOnce, 1, EACCES, 0, Call::kRename}, false},
      {"rename done, reported failed", {FaultKind::kDoneThenFail, 1, EIO, 0, Call::kRename}, true},
      {"remove refused", {FaultKind::kFailOnce, 1, EBUSY, 0, Call::kRemove}, false},
      {"remove done, reported failed", {FaultKind::kDoneThenFail, 1, EIO, 0, Call::kRemove}, true},
      {"folder not flushed", {FaultKind::kFailOnce, 1, EIO, 0, Call::kSyncFolder}, true},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteBytes("nuevo.tmp", Bytes("new"));
    WriteBytes("datos.dat", Bytes("old"));
    FaultInjectingFileSystem fs;
    const bool about_removal = c.fault.counted == Call::kRemove;
    fs.Arm(c.fault);
    bool changed = !c.changed;
    const Status status = about_removal ? RemoveDurably(fs, "datos.dat", &changed)
                                        : RenameDurably(fs, "nuevo.tmp", "datos.dat", &changed);
    EXPECT_EQ(status.ok(), c.fault.at == 0) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
    if (!status.ok()) {
      EXPECT_EQ(status.file(), "datos.dat") << c.what;
    }
    std::vector<std::string> left = {"datos.dat", "nuevo.tmp"};
    if (c.changed) left = about_removal ? std::vector<std::string>{"nuevo.tmp"} : std::vector<std::string>{"datos.dat"};
    EXPECT_EQ(FilesHere(), left) << c.what;
    if (c.changed && !about_removal) {
      EXPECT_EQ(ReadBytes("datos.dat"), Bytes("new")) << c.what;
    }
  }
}

}  // namespace
}  // namespace storage
