#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "storage/records.h"
#include "storage/rollback_journal.h"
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

// The journal's name is its action's (the sale's, here); storage takes it as given.
constexpr const char* kJournalFile = "ventas.jnl";

// Three files as a sale finds them: two to append to (one not there yet), one to overwrite.
class RollbackJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes("a.dat", Bytes("AAAA"));
    WriteBytes("c.dat", Bytes("0123456789"));
    journal_.Add(BeforeImage("a.dat", true, 4));
    journal_.Add(BeforeImage("b.dat", false, 0));
    BeforeImage c("c.dat", true, 10);
    c.AddRegion(2, Bytes("23"));
    c.AddRegion(8, Bytes("89"));
    journal_.Add(std::move(c));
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
  ASSERT_TRUE(journal_.Write(RealFileSystem(), kJournalFile).ok());
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "c.dat", kJournalFile}));
  Change();
  Recovery recovery;
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), kJournalFile, &recovery).ok());
  EXPECT_TRUE(recovery.rolled_back);
  EXPECT_EQ(recovery.set_aside_as, "");
  ExpectAsBefore();
  // Nothing left to do the second time.
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), kJournalFile, &recovery).ok());
  EXPECT_FALSE(recovery.rolled_back);
}

TEST_F(RollbackJournalTest, RollingBackBeforeAnyChangeChangesNothing) {
  ASSERT_TRUE(journal_.Write(RealFileSystem(), kJournalFile).ok());
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), kJournalFile).ok());
  ExpectAsBefore();
}

TEST_F(RollbackJournalTest, ACutJournalDoesNotParse) {
  const auto bytes = journal_.Serialize();
  for (size_t cut : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    RollbackJournal parsed;
    EXPECT_FALSE(RollbackJournal::Parse(damaged, kJournalFile, &parsed)) << cut;
  }
}

// Whole journals with a sound checksum that still describe what no action writes down.
TEST(RollbackJournalParse, RefusesFilesOutsideTheFolderTwiceNamedAndBytesPastTheFormerLength) {
  struct Case {
    const char* what;
    std::function<void(RollbackJournal&)> fill;
  };
  const std::vector<Case> cases = {
      {"a path", [](RollbackJournal& j) { j.Add(BeforeImage("../a.dat", true, 4)); }},
      {"a folder's name", [](RollbackJournal& j) { j.Add(BeforeImage("..", true, 4)); }},
      {"an empty name", [](RollbackJournal& j) { j.Add(BeforeImage("", true, 4)); }},
      {"the journal itself", [](RollbackJournal& j) { j.Add(BeforeImage(kJournalFile, false, 0)); }},
      {"a NUL in the name", [](RollbackJournal& j) { j.Add(BeforeImage(std::string("a\0b", 3), true, 4)); }},
      {"a name twice",
       [](RollbackJournal& j) {
         j.Add(BeforeImage("a.dat", true, 4));
         j.Add(BeforeImage("a.dat", true, 8));
       }},
      {"bytes past the length",
       [](RollbackJournal& j) {
         BeforeImage a("a.dat", true, 4);
         a.AddRegion(3, Bytes("xy"));
         j.Add(std::move(a));
       }},
      {"bytes far past the length",
       [](RollbackJournal& j) {
         BeforeImage a("a.dat", true, 4);
         a.AddRegion(int64_t{1} << 62, Bytes("x"));
         j.Add(std::move(a));
       }},
      {"a negative length", [](RollbackJournal& j) { j.Add(BeforeImage("a.dat", true, -1)); }},
  };
  for (const auto& c : cases) {
    RollbackJournal journal;
    c.fill(journal);
    RollbackJournal parsed;
    EXPECT_FALSE(RollbackJournal::Parse(journal.Serialize(), kJournalFile, &parsed)) << c.what;
  }
  RollbackJournal edge;
  BeforeImage a("a.dat", true, 4);
  a.AddRegion(2, Bytes("xy"));
  edge.Add(std::move(a));
  RollbackJournal parsed;
  EXPECT_TRUE(RollbackJournal::Parse(edge.Serialize(), kJournalFile, &parsed)) << "bytes up to the length";
}

// A journal that is no journal cannot say how to undo anything: it is kept under a
// new name, each under its own, the files stay as they stand, and recovery succeeds.
TEST_F(RollbackJournalTest, ADamagedJournalIsSetAsideUnderAFreeNameAndTouchesNothing) {
  auto bytes = journal_.Serialize();
  bytes[20] ^= 1;
  Change();
  const std::vector<std::vector<uint8_t>> damaged = {bytes, Bytes("garbage"), {}};
  for (size_t k = 0; k < damaged.size(); ++k) {
    WriteBytes(kJournalFile, damaged[k]);
    Recovery recovery;
    Status status = RollBackInterruptedAction(RealFileSystem(), kJournalFile, &recovery);
    ASSERT_TRUE(status.ok()) << status.ToString();
    const std::string kept = std::string(kJournalFile) + ".danado-" + std::to_string(k + 1);
    EXPECT_EQ(recovery.set_aside_as, kept);
    EXPECT_FALSE(recovery.rolled_back);
    EXPECT_EQ(ReadBytes(kept), damaged[k]);
  }
  EXPECT_EQ(ReadBytes("c.dat"), Bytes("01xx4567yyz"));
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "ventas.jnl.danado-1",
                                                   "ventas.jnl.danado-2", "ventas.jnl.danado-3"}));
}

// Setting aside fails at some call: the journal stays where it was, whole, the
// failure is reported, and the recovery says which name it was to take; nothing else
// changes. Only a failure after the rename (the folder's flush) leaves it set aside,
// and the recovery says so.
TEST_F(RollbackJournalTest, ADamagedJournalThatCannotBeSetAsideStaysAndIsReported) {
  Change();
  for (int64_t k = 1;; ++k) {
    WriteBytes(kJournalFile, Bytes("garbage"));
    FaultInjectingFileSystem fs;
    fs.FailCall(Call::kAny, k, EIO);
    Recovery recovery;
    Status status = RollBackInterruptedAction(fs, kJournalFile, &recovery);
    if (!fs.fault_fired()) {
      EXPECT_TRUE(status.ok());
      EXPECT_GT(k, 3);
      break;
    }
    EXPECT_FALSE(status.ok()) << k;
    // Known damaged once read whole; until then nothing is known of it.
    const bool read = fs.fired_call().file != kJournalFile;
    EXPECT_EQ(recovery.damaged, read) << k;
    EXPECT_FALSE(recovery.rolled_back) << k;
    const bool after_rename = fs.fired_call().call == Call::kSyncFolder;
    EXPECT_EQ(recovery.set_aside, after_rename) << k;
    const std::string kept = recovery.set_aside ? "ventas.jnl.danado-1" : kJournalFile;
    EXPECT_EQ(ReadBytes(kept), Bytes("garbage")) << k;
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", kept})) << k;
    EXPECT_EQ(recovery.set_aside_as, read ? "ventas.jnl.danado-1" : "") << k;
    std::remove("ventas.jnl.danado-1");
  }
}

TEST_F(RollbackJournalTest, SerializedJournalParsesBackToTheSameStates) {
  RollbackJournal parsed;
  ASSERT_TRUE(RollbackJournal::Parse(journal_.Serialize(), kJournalFile, &parsed));
  ASSERT_EQ(parsed.files().size(), 3u);
  EXPECT_EQ(parsed.files()[1].name(), "b.dat");
  EXPECT_FALSE(parsed.files()[1].existed());
  EXPECT_EQ(parsed.files()[2].regions()[1].offset, 8);
  EXPECT_EQ(parsed.files()[2].regions()[1].bytes, Bytes("89"));
}

// The bytes on disk, built here field by field as the top of rollback_journal.cpp
// describes them: a journal left by an older run must still read, and one that a
// newer run writes must still read here.
TEST_F(RollbackJournalTest, ItsBytesAreAsTheTopOfItsSourceSays) {
  std::vector<uint8_t> expected = Bytes("QVJOURN1");
  const auto number = [&](uint64_t value) {
    for (int i = 0; i < 8; ++i) expected.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const auto text = [&](const std::string& bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };
  number(3);
  number(5), text("a.dat"), number(1), number(4), number(0);
  number(5), text("b.dat"), number(0), number(0), number(0);
  number(5), text("c.dat"), number(1), number(10), number(2);
  number(2), number(2), text("23");
  number(8), number(2), text("89");
  uint32_t hash = 2166136261u;
  for (uint8_t byte : expected) hash = (hash ^ byte) * 16777619u;
  number(hash);
  EXPECT_EQ(journal_.Serialize(), expected);
  ASSERT_TRUE(journal_.Write(RealFileSystem(), kJournalFile).ok());
  EXPECT_EQ(ReadBytes(kJournalFile), expected);

  // The hash is a 32-bit one kept in 8 bytes: anything in the upper four is damage.
  std::vector<uint8_t> upper = expected;
  upper[upper.size() - 1] = 1;
  RollbackJournal parsed;
  EXPECT_FALSE(RollbackJournal::Parse(upper, kJournalFile, &parsed));
  // A journal longer than any action writes is not read, and is set aside whole.
  std::vector<uint8_t> longest = expected;
  longest.resize(static_cast<size_t>(kLargestJournal) + 1);
  WriteBytes(kJournalFile, longest);
  Recovery recovery;
  ASSERT_TRUE(RollBackInterruptedAction(RealFileSystem(), kJournalFile, &recovery).ok());
  EXPECT_TRUE(recovery.damaged);
  EXPECT_EQ(ReadBytes("ventas.jnl.danado-1"), longest);
}

TEST_F(RollbackJournalTest, AFailedJournalWriteLeavesNoJournal) {
  for (int64_t k = 1;; ++k) {
    FaultInjectingFileSystem fs;
    fs.FailCall(Call::kAny, k, ENOSPC);
    Status status = journal_.Write(fs, kJournalFile);
    if (!fs.fault_fired()) break;
    EXPECT_FALSE(status.ok());
    const auto files = FilesHere();
    // When only the folder's sync failed, the journal is there and whole: as good as written.
    const bool whole = std::find(files.begin(), files.end(), kJournalFile) != files.end();
    if (whole) {
      RollbackJournal parsed;
      EXPECT_TRUE(RollbackJournal::Parse(ReadBytes(kJournalFile), kJournalFile, &parsed));
      std::remove(kJournalFile);
    }
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"a.dat", "c.dat"})) << k;
  }
}

}  // namespace
}  // namespace storage
