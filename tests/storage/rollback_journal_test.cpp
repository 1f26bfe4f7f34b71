#include <gtest/gtest.h>

#include <cerrno>

#include "storage/records.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// Three files as a sale finds them: two to append to (one not there yet), one to overwrite.
class RollbackJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("a.dat", Bytes("AAAA"));
    WriteBytes("c.dat", Bytes("0123456789"));
    journal_.RememberFile("a.dat", true, 4);
    journal_.RememberFile("b.dat", false, 0);
    journal_.RememberFile("c.dat", true, 10);
    journal_.RememberBytes("c.dat", 2, Bytes("23"));
    journal_.RememberBytes("c.dat", 8, Bytes("89"));
  }
  void Change() {
    WriteBytes("a.dat", Bytes("AAAAnew"));
    WriteBytes("b.dat", Bytes("lines"));
    WriteBytes("c.dat", Bytes("01xx4567yyz"));
  }
  void ExpectAsBefore() {
    EXPECT_EQ(ReadBytes("a.dat"), Bytes("AAAA"));
    EXPECT_EQ(ReadBytes("c.dat"), Bytes("0123456789"));
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "c.dat"}));
  }

  ScratchDir dir_;
  RollbackJournal journal_;
};

TEST_F(RollbackJournalTest, RollBackPutsEveryFileBack) {
  Change();
  ASSERT_TRUE(journal_.RollBack(RealFileSystem()).ok());
  ExpectAsBefore();
}

TEST_F(RollbackJournalTest, AJournalLeftOnDiskIsRolledBackAndRemovedAtTheNextStart) {
  ASSERT_TRUE(journal_.Write(RealFileSystem()).ok());
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "c.dat", kJournalFile}));
  Change();
  bool rolled_back = false;
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), &rolled_back).ok());
  EXPECT_TRUE(rolled_back);
  ExpectAsBefore();
  // Nothing left to do the second time.
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), &rolled_back).ok());
  EXPECT_FALSE(rolled_back);
}

TEST_F(RollbackJournalTest, RollingBackBeforeAnyChangeChangesNothing) {
  ASSERT_TRUE(journal_.Write(RealFileSystem()).ok());
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem()).ok());
  ExpectAsBefore();
}

TEST_F(RollbackJournalTest, ADamagedJournalIsReportedAndTouchesNothing) {
  auto bytes = journal_.Serialize();
  for (size_t cut : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    RollbackJournal parsed;
    EXPECT_FALSE(RollbackJournal::Parse(damaged, &parsed)) << cut;
  }
  bytes[20] ^= 1;
  WriteBytes(kJournalFile, bytes);
  Change();
  Status status = RollBackInterruptedAction(RealFileSystem());
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.file(), kJournalFile);
  EXPECT_EQ(status.Reason(), "el archivo está dañado");
  EXPECT_EQ(ReadBytes("c.dat"), Bytes("01xx4567yyz"));
}

TEST_F(RollbackJournalTest, SerializedJournalParsesBackToTheSameStates) {
  RollbackJournal parsed;
  ASSERT_TRUE(RollbackJournal::Parse(journal_.Serialize(), &parsed));
  ASSERT_EQ(parsed.files().size(), 3u);
  EXPECT_EQ(parsed.files()[1].name, "b.dat");
  EXPECT_FALSE(parsed.files()[1].existed);
  EXPECT_EQ(parsed.files()[2].regions[1].offset, 8);
  EXPECT_EQ(parsed.files()[2].regions[1].bytes, Bytes("89"));
}

TEST_F(RollbackJournalTest, AFailedJournalWriteLeavesNoJournal) {
  for (int64_t k = 1;; ++k) {
    FaultInjectingFileSystem fs;
    fs.FailCall(Call::kAny, k, ENOSPC);
    Status status = journal_.Write(fs);
    if (!fs.fault_fired()) break;
    EXPECT_FALSE(status.ok());
    const auto files = FilesHere();
    // When only the folder's sync failed, the journal is there and whole: as good as written.
    const bool whole = std::find(files.begin(), files.end(), kJournalFile) != files.end();
    if (whole) {
      RollbackJournal parsed;
      EXPECT_TRUE(RollbackJournal::Parse(ReadBytes(kJournalFile), &parsed));
      std::remove(kJournalFile);
    }
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "c.dat"})) << k;
  }
}

}  // namespace
}  // namespace storage
