// A file that the user names, written whole or not at all: through a temporary file of
// its own beside it, flushed, then renamed over the name.
#include "storage/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::InMemoryFileSystem;

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Writes `pieces` one after the other and commits.
Status WriteWhole(FileSystem& fs, const std::string& path, const std::vector<std::string>& pieces,
                  bool* replaced = nullptr) {
  WholeFileWriter out(fs, path);
  Status status = out.Open();
  for (const std::string& piece : pieces) {
    if (status.ok()) status = out.Write(piece);
  }
  if (status.ok()) status = out.Commit(replaced);
  return status;
}

TEST(WholeFileWriter, WritesAFileThatWasNotThereAndLeavesNothingElse) {
  InMemoryFileSystem fs;
  ASSERT_TRUE(WriteWhole(fs, "ventas.csv", {"uno;", "dos\r\n"}).ok());
  EXPECT_EQ(fs.contents(), (InMemoryFileSystem::Contents{{"ventas.csv", Text("uno;dos\r\n")}}));
}

TEST(WholeFileWriter, ReplacesTheFileThatWasThereWhole) {
  InMemoryFileSystem fs;
  fs.Put("ventas.csv", Text("un archivo anterior, más largo que el nuevo"));
  ASSERT_TRUE(WriteWhole(fs, "ventas.csv", {"nuevo"}).ok());
  EXPECT_EQ(fs.contents(), (InMemoryFileSystem::Contents{{"ventas.csv", Text("nuevo")}}));
}

TEST(WholeFileWriter, WritesMoreThanAPieceInPiecesThatFollowEachOther) {
  InMemoryFileSystem memory;
  FaultInjectingFileSystem fs(memory);
  std::string big;
  for (int i = 0; big.size() < 3 * (size_t{1} << 20); ++i) big += std::to_string(i) + ";";
  std::vector<std::string> pieces;
  for (size_t at = 0; at < big.size(); at += 1000) pieces.push_back(big.substr(at, 1000));
  ASSERT_TRUE(WriteWhole(fs, "ventas.csv", pieces).ok());
  EXPECT_EQ(memory.contents().at("ventas.csv"), Text(big));
  // In pieces of a mebibyte or so, not all at once at the end.
  EXPECT_GE(fs.calls(Call::kWrite), 3);
  EXPECT_EQ(testing_support::ChangesNotMadeDurable(fs.log()), "");
}

TEST(WholeFileWriter, TakesTheNextTemporaryNameWhenOneIsThereAndLeavesItAlone) {
  InMemoryFileSystem fs;
  fs.Put("ventas.csv.tmp", Text("de otra vez"));
  WholeFileWriter out(fs, "ventas.csv");
  ASSERT_TRUE(out.Open().ok());
  EXPECT_EQ(out.temp_name(), "ventas.csv.tmp2");
  ASSERT_TRUE(out.Write("nuevo").ok());
  ASSERT_TRUE(out.Commit().ok());
  EXPECT_EQ(fs.contents(), (InMemoryFileSystem::Contents{{"ventas.csv", Text("nuevo")},
                                                        {"ventas.csv.tmp", Text("de otra vez")}}));
}

TEST(WholeFileWriter, RefusesWhenEveryTemporaryNameIsTaken) {
  InMemoryFileSystem fs;
  fs.Put("ventas.csv.tmp", {});
  for (int n = 2; n <= 9; ++n) fs.Put("ventas.csv.tmp" + std::to_string(n), {});
  const Status status = WriteWhole(fs, "ventas.csv", {"nuevo"});
  EXPECT_EQ(status.error_code(), EEXIST);
  EXPECT_EQ(status.file(), "ventas.csv.tmp");
  EXPECT_EQ(fs.contents().size(), 9u);
}

TEST(WholeFileWriter, ADroppedWriterRemovesItsTemporaryFile) {
  InMemoryFileSystem fs;
  fs.Put("ventas.csv", Text("anterior"));
  {
    WholeFileWriter out(fs, "ventas.csv");
    ASSERT_TRUE(out.Open().ok());
    ASSERT_TRUE(out.Write("a medias").ok());
  }
  EXPECT_EQ(fs.contents(), (InMemoryFileSystem::Contents{{"ventas.csv", Text("anterior")}}));
}

struct FaultCase {
  const char* name;
  Call call;
  int64_t at;
  FaultKind kind;
  bool in_place;  // the new file has the name afterwards
};

class WholeFileFaults : public ::testing::TestWithParam<FaultCase> {};

// Whichever call fails, the file under the name is the old one or the new one, whole,
// and no temporary file is left; the failure names the file and the system's code.
TEST_P(WholeFileFaults, LeaveTheOldFileOrTheNewOneWholeAndNoTemporaryFile) {
  InMemoryFileSystem memory;
  memory.Put("ventas.csv", Text("anterior"));
  FaultInjectingFileSystem fs(memory);
  fs.Arm({GetParam().kind, GetParam().at, EIO, 0, GetParam().call});
  bool replaced = false;
  const Status status = WriteWhole(fs, "ventas.csv", {"nuevo;", "archivo"}, &replaced);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error_code(), EIO);
  EXPECT_FALSE(status.file().empty());
  EXPECT_EQ(replaced, GetParam().in_place);
  EXPECT_EQ(memory.contents(),
            (InMemoryFileSystem::Contents{{"ventas.csv", Text(GetParam().in_place ? "nuevo;archivo" : "anterior")}}));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WholeFileFaults,
    ::testing::Values(FaultCase{"Open", Call::kOpen, 1, FaultKind::kFailOnce, false},
                      FaultCase{"Write", Call::kWrite, 1, FaultKind::kFailOnce, false},
                      FaultCase{"Flush", Call::kFlush, 1, FaultKind::kFailOnce, false},
                      FaultCase{"FlushDoneThenFailed", Call::kFlush, 1, FaultKind::kDoneThenFail, false},
                      FaultCase{"Close", Call::kClose, 1, FaultKind::kFailOnce, false},
                      FaultCase{"Rename", Call::kRename, 1, FaultKind::kFailOnce, false},
                      FaultCase{"RenameDoneThenFailed", Call::kRename, 1, FaultKind::kDoneThenFail, true},
                      FaultCase{"SyncFolder", Call::kSyncFolder, 1, FaultKind::kFailOnce, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WholeFileWriter, WritesIntoAnotherFolderThanTheWorkingOne) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directory("exportes");
  const std::string path = (std::filesystem::current_path() / "exportes" / "ventas.csv").string();
  ASSERT_TRUE(WriteWhole(RealFileSystem(), path, {"uno;dos\r\n"}).ok());
  EXPECT_EQ(testing_support::ReadBytes(path), Text("uno;dos\r\n"));
  EXPECT_EQ(testing_support::FilesHere(), (std::vector<std::string>{"exportes"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("exportes"), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace storage
