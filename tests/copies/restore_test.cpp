// A copy put back: byte for byte, the files as they were kept as a copy of their own;
// a copy that is not whole, is damaged or is a later program's refused with nothing
// touched; and a stop or a failure at any call leaving the folder as it was or, once
// finished, exactly as the copy.
#include "copies/restore.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "copies/copy_names.h"
#include "copy_fixture.h"
#include "support/case_name.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"

namespace copies {
namespace {

using copies_test::Files;
using copies_test::FilesIn;
using copies_test::LocalMoment;
using copies_test::PutFiles;
using copies_test::SampleFiles;
using copies_test::Tree;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::InMemoryFileSystem;

// The two moments differ so that the copy Restore makes of the present files gets a folder of its
// own: kNow, 12 March at 9:00, gives the name 2026-03-12_090000.
const std::time_t kCopied = LocalMoment(2026, 3, 10, 19);
const std::time_t kNow = LocalMoment(2026, 3, 12, 9);

// A folder with a copy of `copied` in its folder of copies, and `now` as its files.
std::string Prepare(InMemoryFileSystem& fs, const Files& copied, const Files& now) {
  // The order matters: MakeCopy reads the files that are in place, so `copied` goes in first and
  // `now` replaces it only once the copy exists. The check between is an EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  PutFiles(fs, copied);
  const CopyOutcome made = MakeCopy(fs, CopySource(), copies_test::LocalCopy(kCopied));
  EXPECT_EQ(made.result, CopyOutcome::Result::kMade);
  PutFiles(fs, now);
  return made.folder;
}

TEST(Restore, PutsTheCopyBackByteForByteAndKeepsWhatWasThere) {
  InMemoryFileSystem fs;
  const Files later = SampleFiles(3, {"proveedores.dat"});
  const std::string copy = Prepare(fs, SampleFiles(), later);
  const RestoreOutcome outcome = Restore(fs, copy, kNow);
  ASSERT_EQ(outcome.result, RestoreOutcome::Result::kRestored) << outcome.failure.ToString();
  EXPECT_EQ(FilesIn(fs), SampleFiles());
  ASSERT_TRUE(outcome.before_made);
  // The folder is named after the moment given to Restore, and the sequence comes after that of
  // the copy Prepare made.
  EXPECT_EQ(outcome.before.folder, "copias/2026-03-12_090000");
  EXPECT_EQ(outcome.before.manifest.sequence, 2);
  EXPECT_EQ(FilesIn(fs, outcome.before.folder), later);
  EXPECT_EQ(FilesIn(fs, copy), SampleFiles()) << "the copy itself is never changed";
  // Starts as true, so an Exists that left it unset could not pass for an absent pending restore.
  bool pending = true;
  ASSERT_TRUE(fs.Exists(kPendingRestore, &pending).ok());
  EXPECT_FALSE(pending);
  // Walks the whole tree, copies included: no name may still carry the suffix after a finished
  // restore.
  for (const std::string& name : Tree(fs, ".")) EXPECT_EQ(name.find(kRestoredSuffix), std::string::npos) << name;
  // And back again, from the copy that the restore made.
  ASSERT_EQ(Restore(fs, outcome.before.folder, kNow + 60).result, RestoreOutcome::Result::kRestored);
  // The second restore was given a moment a minute later, so the copy it makes first does not need
  // the folder name it is restoring from.
  EXPECT_EQ(FilesIn(fs), later);
}

TEST(Restore, RemovesAFileThatTheCopyDidNotHave) {
  InMemoryFileSystem fs;
  const std::string copy = Prepare(fs, SampleFiles(0, {"detalleventas.dat"}), SampleFiles(2));
  ASSERT_EQ(Restore(fs, copy, kNow).result, RestoreOutcome::Result::kRestored);
  // The comparison is of the whole set, so a file left over fails it just as wrong bytes would.
  EXPECT_EQ(FilesIn(fs), SampleFiles(0, {"detalleventas.dat"}));
}

// One way to spoil a copy or its folder, and the refusal expected for it.
struct Refused {
  const char* what;
  // Runs after Prepare, with the folder of the copy just made.
  std::function<void(InMemoryFileSystem&, const std::string& copy)> spoil;
  RestoreOutcome::Result result;
  int error;  // of the failure, for a damaged copy
};
// GoogleTest finds this by its name and prints the case's words instead of the raw bytes of the
// struct.
void PrintTo(const Refused& r, std::ostream* out) { *out << r.what; }

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class RestoreRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(RestoreRefuses, TouchingNothing) {
  InMemoryFileSystem fs;
  const std::string copy = Prepare(fs, SampleFiles(), SampleFiles(4));
  GetParam().spoil(fs, copy);
  // Taken after the spoiling, so that the damage done by the case itself does not count as a
  // change made by Restore.
  const InMemoryFileSystem::Contents before = fs.contents();
  const RestoreOutcome outcome = Restore(fs, copy, kNow);
  EXPECT_EQ(outcome.result, GetParam().result);
  // Zero means that the case expects no particular error code, so none is compared.
  if (GetParam().error != 0) {
    EXPECT_EQ(outcome.failure.error_code(), GetParam().error) << outcome.failure.ToString();
  }
  // Covers the folder of copies too: a refused restore must not even leave a copy of the present
  // files behind.
  EXPECT_EQ(fs.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, RestoreRefuses,
    ::testing::Values(
        Refused{"a byte changed",
                [](InMemoryFileSystem& fs, const std::string& c) {
                  auto bytes = fs.contents()[c + "/ventas.dat"];
                  // Flipping one bit always changes the byte and keeps the length, so a check of
                  // sizes alone would miss it.
                  bytes[5] ^= 0x20;
                  fs.Put(c + "/ventas.dat", bytes);
                },
                RestoreOutcome::Result::kDamaged, EBADMSG},
        Refused{"a file cut short",
                [](InMemoryFileSystem& fs, const std::string& c) {
                  auto bytes = fs.contents()[c + "/clientes.dat"];
                  // One byte less is reported with the same code as a changed byte, whereas a
                  // missing file gives ENOENT.
                  bytes.pop_back();
                  fs.Put(c + "/clientes.dat", bytes);
                },
                RestoreOutcome::Result::kDamaged, EBADMSG},
        Refused{"a file gone",
                [](InMemoryFileSystem& fs, const std::string& c) { (void)fs.Remove(c + "/productos.dat"); },
                RestoreOutcome::Result::kDamaged, ENOENT},
        Refused{"no manifest",
                [](InMemoryFileSystem& fs, const std::string& c) { (void)fs.Remove(c + "/manifiesto.txt"); },
                RestoreOutcome::Result::kNotACopy, 0},
        Refused{"a manifest cut short",
                [](InMemoryFileSystem& fs, const std::string& c) {
                  auto bytes = fs.contents()[c + "/manifiesto.txt"];
                  // Half a manifest counts as none: the result is kNotACopy, not kDamaged,
                  // although the data files are intact.
                  bytes.resize(bytes.size() / 2);
                  fs.Put(c + "/manifiesto.txt", bytes);
                },
                RestoreOutcome::Result::kNotACopy, 0},
        Refused{"a later program's",
                [](InMemoryFileSystem& fs, const std::string& c) {
                  // The text has only two lines, yet kNewerForm is expected, so the number in the
                  // first line has to be judged before the rest is found wanting.
                  fs.Put(c + "/manifiesto.txt", Text("quelvaro copia 2\nsecuencia 1\n"));
                },
                RestoreOutcome::Result::kNewerForm, 0},
        Refused{"a sale half done", [](InMemoryFileSystem& fs, const std::string&) { fs.Put("ventas.jnl", {1}); },
                RestoreOutcome::Result::kJournalThere, 0}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.what); });

TEST(Restore, OfAFolderThatIsNoCopyAtAllIsRefused) {
  InMemoryFileSystem fs;
  PutFiles(fs, SampleFiles());
  const InMemoryFileSystem::Contents before = fs.contents();
  EXPECT_EQ(Restore(fs, "no-hay", kNow).result, RestoreOutcome::Result::kNotACopy);
  EXPECT_EQ(fs.contents(), before);
}

// Every call of a restore failing, or the program stopping there (every call from it on
// fails): the data files are as they were, or, once the pending restore is finished,
// exactly the copy's; never some of each.
class RestoreUnderFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(RestoreUnderFaults, LeavesTheFilesAsTheyWereOrAsTheCopy) {
  const Files copied = SampleFiles(0, {"proveedores.dat"});
  const Files later = SampleFiles(5);
  // Counted by a first run without faults. Prepare works on the memory directly, so only the calls
  // of Restore are counted.
  int64_t calls = 0;
  {
    InMemoryFileSystem memory;
    const std::string copy = Prepare(memory, copied, later);
    FaultInjectingFileSystem fs(memory);
    ASSERT_EQ(Restore(fs, copy, kNow).result, RestoreOutcome::Result::kRestored);
    calls = fs.calls();
  }
  // Goes one past the last call: if a restore takes 40 calls, the 41st round meets no fault and
  // must succeed. Each round builds its folder afresh, so nothing carries over.
  for (int64_t at = 1; at <= calls + 1; ++at) {
    SCOPED_TRACE("call " + std::to_string(at));
    InMemoryFileSystem memory;
    const std::string copy = Prepare(memory, copied, later);
    FaultInjectingFileSystem fs(memory);
    fs.Arm({GetParam(), at, EIO});
    const RestoreOutcome outcome = Restore(fs, copy, kNow);
    fs.ClearFaults();
    // A fault does not have to spoil the restore, but a result of kRestored is held to the copy's
    // exact files.
    if (outcome.result == RestoreOutcome::Result::kRestored) {
      EXPECT_EQ(FilesIn(memory), copied);
      continue;
    }
    // The reason may be in either of two places, the restore's own failure or the copy's `unread`;
    // only both being ok is wrong.
    EXPECT_FALSE(outcome.failure.ok() && outcome.copy.unread.ok()) << "a failure has its reason";
    // Read from the memory beneath the faults, as the next start of the program would find it.
    const Files now = FilesIn(memory);
    if (now != later) {
      // Among the replacements: finished at the next start, it is the copy.
      EXPECT_TRUE(outcome.pending);
      bool finished = false;
      ASSERT_TRUE(FinishPendingRestore(memory, &finished).ok());
      EXPECT_TRUE(finished);
      EXPECT_EQ(FilesIn(memory), copied);
    } else {
      bool finished = false;
      ASSERT_TRUE(FinishPendingRestore(memory, &finished).ok());
      // Untouched files do not settle whether the restore was already pending. If it was,
      // finishing it gives the copy; if not, `finished` stays false and the later files must
      // remain.
      EXPECT_EQ(FilesIn(memory), finished ? copied : later);
    }
  }
}

// Each kind of fault goes through the whole loop over the calls, as a test with a name of its own.
INSTANTIATE_TEST_SUITE_P(EveryCall, RestoreUnderFaults,
                         ::testing::Values(FaultKind::kFailOnce, FaultKind::kDoneThenFail, FaultKind::kDiskGone),
                         [](const auto& p) {
                           return std::string(p.param == FaultKind::kFailOnce       ? "FailOnce"
                                              : p.param == FaultKind::kDoneThenFail ? "DoneThenFail"
                                                                                    : "Stopped");
                         });

}  // namespace
}  // namespace copies
