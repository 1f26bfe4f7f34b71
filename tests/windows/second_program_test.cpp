// A second program on the same data folder: the folder lock keeps it out while the
// first one runs, and a sale cut off by the end of its program is undone, or already
// whole, when the next program starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <filesystem>

#include "child_process.h"
#include "messages/status_messages.h"
#include "storage/file_system.h"
#include "storage/folder_guard.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "store/sample_sale.h"
#include "support/scratch_dir.h"

namespace windows_tests {
namespace {

using storage::FileLock;
using storage::RealFileSystem;
using storage::Status;
using testing_support::Bytes;
using testing_support::FilesHere;
using testing_support::SampleSale;
using testing_support::ScratchDir;

constexpr const char* kLockName = "quelvaro.lock";

class SecondProgramTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(SecondProgramTest, TheLockKeepsEveryOtherHolderOutUntilLetGo) {
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(RealFileSystem().LockExclusive(kLockName, &lock).ok());
  // Its holder's note stays readable to the others that are refused.
  ASSERT_TRUE(lock->file().WriteAt(0, Bytes("RECEPCION")).ok());

  EXPECT_EQ(ChildProcess("try-lock", kLockName).Wait(), kRefusedAsInUse);
  std::unique_ptr<FileLock> second;
  const Status again = RealFileSystem().LockExclusive(kLockName, &second);
  EXPECT_EQ(again.error_code(), EAGAIN);
  EXPECT_EQ(messages::Message(again),
            "No se pudo reservar el archivo \"quelvaro.lock\": el archivo está bloqueado por otro programa.");

  lock.reset();
  EXPECT_EQ(ChildProcess("try-lock", kLockName).Wait(), kLocked);
}

// The folder guard as two starts meet it: the second is kept out and reads who holds
// the folder; once the first has gone, the folder is the second's.
TEST_F(SecondProgramTest, TheFolderGuardKeepsASecondStartOutAndTellsItWho) {
  {
    storage::FolderGuard first(RealFileSystem());
    ASSERT_EQ(first.Take({"recepcion", "ana", static_cast<int64_t>(GetCurrentProcessId()), 1766390200}),
              storage::GuardOutcome::kTaken);
    EXPECT_EQ(ChildProcess("try-guard", "recepcion").Wait(), kRefusedAsInUse);
  }
  EXPECT_EQ(ChildProcess("try-guard", "recepcion").Wait(), kLocked);
}

TEST_F(SecondProgramTest, AHolderEndedFromOutsideLetsTheLockGo) {
  ChildProcess holder("hold-lock", kLockName);
  ASSERT_TRUE(holder.started());
  // Until it says it holds the lock, or has ended without it.
  while (!std::filesystem::exists(std::string(kLockName) + ".held") && holder.running()) Sleep(10);
  ASSERT_TRUE(std::filesystem::exists(std::string(kLockName) + ".held")) << "the holder ended with " << holder.Wait();

  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(RealFileSystem().LockExclusive(kLockName, &lock).error_code(), EAGAIN);
  holder.Kill();
  const Status after = RealFileSystem().LockExclusive(kLockName, &lock);
  EXPECT_TRUE(after.ok()) << after.ToString();
}

// The sale's program is ended before each of its file calls in turn. The next start
// (the journal's undo) leaves the three files exactly as before the sale, or, when the
// stop came after the last change, exactly as after it.
TEST_F(SecondProgramTest, ASaleEndedBeforeAnyCallIsUndoneOrWholeAtTheNextStart) {
  SampleSale sample;
  int undone = 0;
  for (long k = 1;; ++k) {
    for (const auto& name : FilesHere()) std::filesystem::remove(name);
    sample.WriteFilesBefore();
    const int code = ChildProcess("sale-stopped-before-call", std::to_string(k)).Wait();
    if (code == kSaleRecorded) {
      sample.ExpectRecorded("no stop");
      break;
    }
    ASSERT_EQ(code, kStopped) << "stop before call " << k;

    const Status undo = storage::RollBackInterruptedAction(RealFileSystem(), store::kJournalFile);
    ASSERT_TRUE(undo.ok()) << "stop before call " << k << ": " << undo.ToString();
    // A stop while the journal itself was written leaves its temporary file, which no
    // one reads and the next journal replaces.
    std::filesystem::remove(std::string(store::kJournalFile) + ".tmp");
    if (sample.IsUnchanged()) {
      ++undone;
    } else {
      sample.ExpectRecorded("stop before call " + std::to_string(k));
    }
    // The next sale then goes through as usual.
    if (k == 1) {
      ASSERT_TRUE(store::RecordSale(RealFileSystem(), sample.sale()).status.ok());
      sample.ExpectRecorded("the sale after a stop");
    }
  }
  // Well past the journal's own writes: stops between the data files' changes too.
  EXPECT_GT(undone, 10);
}

}  // namespace
}  // namespace windows_tests
