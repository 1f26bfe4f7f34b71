#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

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

constexpr size_t L = 5;

// The number is captured by value, so the returned function stays valid after this call ends.
// Records count from 1, which makes DropNumber(0) a way to keep them all.
RecordDecision DropNumber(int32_t dropped) {
  return [dropped](int32_t n, std::span<const uint8_t>) { return n == dropped ? Decision::kDrop : Decision::kKeep; };
}

TEST(ReplaceByRewrite, DropsTheChosenRecordAndLeavesNoTemporaryFile) {
  ScratchDir dir;
  WriteBytes("datos.dat", Bytes("XXXXXYYYYYZZZZZ"));
  std::vector<std::pair<int32_t, std::string>> asked;
  Status status =
      ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", L, [&](int32_t n, std::span<const uint8_t> record) {
        asked.emplace_back(n, std::string(record.begin(), record.end()));
        return n == 2 ? Decision::kDrop : Decision::kKeep;
      });
  ASSERT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(ReadBytes("datos.dat"), Bytes("XXXXXZZZZZ"));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"datos.dat"});
  const std::vector<std::pair<int32_t, std::string>> expected = {{1, "XXXXX"}, {2, "YYYYY"}, {3, "ZZZZZ"}};
  EXPECT_EQ(asked, expected);
}

TEST(ReplaceByRewrite, KeepingEveryRecordLeavesTheSameBytes) {
  ScratchDir dir;
  // Three records of five bytes. The middle one holds a NUL and bytes above 0x7F, which would
  // change if the copy treated records as text.
  const std::vector<uint8_t> before = {'a', 'b', 'c', 'd', 'e', 0xF1, 0x80, 0x00, 0x9D, 0x81, 'z', 'z', 'z', 'z', 'z'};
  WriteBytes("datos.dat", before);
  ASSERT_TRUE(ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", L, DropNumber(0)).ok());
  EXPECT_EQ(ReadBytes("datos.dat"), before);
}

TEST(ReplaceByRewrite, LeftoverTemporaryFileAddsNothing) {
  ScratchDir dir;
  WriteBytes("datos.dat", Bytes("AAAAABBBBB"));
  // At 15 bytes the leftover is longer than the 5-byte result, so both appending to it and
  // overwriting it without truncation would leave old bytes in the data file.
  WriteBytes("temp.tmp", Bytes("OLDOLDOLDOLDOLD"));
  ASSERT_TRUE(ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", L, DropNumber(1)).ok());
  EXPECT_EQ(ReadBytes("datos.dat"), Bytes("BBBBB"));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"datos.dat"});
}

TEST(ReplaceByRewrite, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  ScratchDir dir;
  WriteBytes("datos.dat", Bytes("AAAAA"));
  ASSERT_TRUE(ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", L, DropNumber(1)).ok());
  EXPECT_EQ(ReadBytes("datos.dat").size(), 0u);
}

TEST(ReplaceByRewrite, MissingDataFileIsCreatedAndStaysEmpty) {
  ScratchDir dir;
  // The callback has no record to judge here; a missing file is treated as an empty one, not as an
  // error.
  ASSERT_TRUE(ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", L, DropNumber(1)).ok());
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"datos.dat"});
}

// Every call the rewrite makes, failed in turn with each error the system can give:
// the data file keeps its bytes and no temporary file is left, except for a failure
// that comes once the rename has happened (the folder's flush after it): the data file
// then holds the completed result, and the caller is told that it does.
TEST(ReplaceByRewrite, AFailureAtAnyCallLeavesTheDataFileAsItWasOrSaysItIsReplaced) {
  ScratchDir dir;
  const auto before = Bytes("XXXXXYYYYYZZZZZ");
  const auto after = Bytes("XXXXXZZZZZ");
  int failures = 0;
  int after_rename = 0;
  for (int error : {EACCES, ENOSPC, EIO}) {
    for (int64_t k = 1;; ++k) {
      WriteBytes("datos.dat", before);
      FaultInjectingFileSystem fs;
      fs.FailCall(Call::kAny, k, error, 3);
      bool replaced = true;
      Status status = ReplaceByRewrite(fs, "datos.dat", "temp.tmp", L, DropNumber(2), &replaced);
      if (!fs.fault_fired()) {
        ASSERT_TRUE(status.ok());
        EXPECT_TRUE(replaced);
        EXPECT_EQ(ReadBytes("datos.dat"), after);
        break;
      }
      ++failures;
      EXPECT_FALSE(status.ok()) << "call " << k;
      EXPECT_FALSE(status.file().empty()) << "call " << k;
      EXPECT_EQ(replaced, fs.fired_call().call == Call::kSyncFolder) << "call " << k;
      if (replaced) ++after_rename;
      EXPECT_EQ(ReadBytes("datos.dat"), replaced ? after : before) << "call " << k << ": " << status.ToString();
      EXPECT_EQ(FilesHere(), std::vector<std::string>{"datos.dat"}) << "call " << k;
    }
  }
  EXPECT_GT(failures, 15);
  EXPECT_EQ(after_rename, 3);
}

// The rename itself reports how it went: refused, it leaves the former file; taken
// place though reported as failed, or followed by a folder that cannot be put on the
// disk, it is a replacement, and the failure names the data file.
TEST(ReplaceByRewrite, TheRenameDecidesWhetherTheFileIsReplaced) {
  struct {
    const char* what;
    testing_support::Fault fault;
    bool replaced;
    FileOperation reported;
  } const cases[] = {
      {"refused", {testing_support::FaultKind::kFailOnce, 1, EACCES, 0, Call::kRename}, false, FileOperation::kRename},
      {"done, then reported failed",
       {testing_support::FaultKind::kDoneThenFail, 1, EIO, 0, Call::kRename},
       true,
       FileOperation::kRename},
      {"folder not flushed",
       {testing_support::FaultKind::kFailOnce, 1, EIO, 0, Call::kSyncFolder},
       true,
       FileOperation::kSyncFolder},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteBytes("datos.dat", Bytes("XXXXXYYYYY"));
    FaultInjectingFileSystem fs;
    fs.Arm(c.fault);
    bool replaced = !c.replaced;
    Status status = ReplaceByRewrite(fs, "datos.dat", "temp.tmp", L, DropNumber(1), &replaced);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
    EXPECT_EQ(status.operation(), c.reported) << c.what;
    EXPECT_EQ(status.file(), "datos.dat") << c.what;
    EXPECT_EQ(ReadBytes("datos.dat"), c.replaced ? Bytes("YYYYY") : Bytes("XXXXXYYYYY")) << c.what;
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"datos.dat"}) << c.what;
  }
}

// A file of a folder that the user chose: its temporary file is made new beside it, under
// the first name that nothing has, never over a file or through a link of the user's.
TEST(ReplaceWithNewImage, TakesTheFirstFreeNameBesideTheFile) {
  ScratchDir dir;
  WriteBytes("factura.pdf", Bytes("antes"));
  WriteBytes("factura.pdf.nuevo", Bytes("del usuario"));
  std::filesystem::create_directory("factura.pdf.nuevo-2");
  std::vector<std::string> kept = {"factura.pdf", "factura.pdf.nuevo", "factura.pdf.nuevo-2"};
#ifndef _WIN32
  WriteBytes("otro.txt", Bytes("no se toca"));
  std::filesystem::create_symlink("otro.txt", "factura.pdf.nuevo-3");
  std::filesystem::create_symlink("no-existe", "factura.pdf.nuevo-4");
  kept = {"factura.pdf",         "factura.pdf.nuevo",   "factura.pdf.nuevo-2",
          "factura.pdf.nuevo-3", "factura.pdf.nuevo-4", "otro.txt"};
#endif
  FaultInjectingFileSystem fs;
  bool replaced = false;
  ASSERT_TRUE(ReplaceWithNewImage(fs, "factura.pdf", Bytes("nuevo"), &replaced).ok());
  EXPECT_TRUE(replaced);
  EXPECT_EQ(ReadBytes("factura.pdf"), Bytes("nuevo"));
  EXPECT_EQ(ReadBytes("factura.pdf.nuevo"), Bytes("del usuario"));
  EXPECT_TRUE(std::filesystem::is_directory("factura.pdf.nuevo-2"));
#ifndef _WIN32
  EXPECT_EQ(ReadBytes("otro.txt"), Bytes("no se toca"));
  EXPECT_TRUE(std::filesystem::is_symlink("factura.pdf.nuevo-3"));
  EXPECT_FALSE(std::filesystem::exists("no-existe"));
#endif
  std::vector<std::string> here;
  for (const auto& entry : std::filesystem::directory_iterator(".")) here.push_back(entry.path().filename().string());
  std::sort(here.begin(), here.end());
  EXPECT_EQ(here, kept);
  EXPECT_EQ(testing_support::ChangesNotMadeDurable(fs.log()), "");
}

TEST(ReplaceWithNewImage, WithEveryNameTakenChangesNothing) {
  ScratchDir dir;
  WriteBytes("factura.pdf", Bytes("antes"));
  WriteBytes("factura.pdf.nuevo", Bytes("1"));
  for (int n = 2; n <= 99; ++n) WriteBytes("factura.pdf.nuevo-" + std::to_string(n), Bytes("n"));
  const std::vector<std::string> before = FilesHere();
  const Status status = ReplaceWithNewImage(RealFileSystem(), "factura.pdf", Bytes("nuevo"));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.error_code(), EEXIST);
  EXPECT_EQ(ReadBytes("factura.pdf"), Bytes("antes"));
  EXPECT_EQ(FilesHere(), before);
}

// Every call failed in turn: the file keeps its bytes, or (a failure after the rename)
// holds the whole new image and the caller is told so; no temporary file is left.
TEST(ReplaceWithNewImage, AFailureAtAnyCallLeavesTheFileAsItWasOrSaysItIsReplaced) {
  ScratchDir dir;
  const auto before = Bytes("el archivo de antes");
  const auto after = Bytes("el archivo nuevo, entero");
  int failures = 0;
  for (int error : {EACCES, ENOSPC, EIO}) {
    for (int64_t k = 1;; ++k) {
      WriteBytes("factura.pdf", before);
      FaultInjectingFileSystem fs;
      fs.FailCall(Call::kAny, k, error, 3);
      bool replaced = true;
      const Status status = ReplaceWithNewImage(fs, "factura.pdf", after, &replaced);
      if (!fs.fault_fired()) {
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(ReadBytes("factura.pdf"), after);
        break;
      }
      ++failures;
      EXPECT_FALSE(status.ok()) << "call " << k;
      EXPECT_EQ(status.error_code(), error) << "call " << k;
      EXPECT_EQ(replaced, fs.fired_call().call == Call::kSyncFolder) << "call " << k;
      EXPECT_EQ(ReadBytes("factura.pdf"), replaced ? after : before) << "call " << k << ": " << status.ToString();
      EXPECT_EQ(FilesHere(), std::vector<std::string>{"factura.pdf"}) << "call " << k;
    }
  }
  EXPECT_GE(failures, 15);
}

}  // namespace
}  // namespace storage
