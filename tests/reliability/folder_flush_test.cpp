// Run under the stop shim (crash_shim.c), which logs every call that changes the working
// folder: each rename and removal that the real file system makes is followed at once
// by a flush of the folder itself, without which the change could be lost in a power cut.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/durable_names.h"
#include "storage/replace_by_rewrite.h"
#include "storage/rollback_journal.h"
#include "support/scratch_dir.h"

namespace {

using storage::RealFileSystem;
using testing_support::Bytes;
using testing_support::WriteBytes;

// A journal of the test's own: storage journals any action under the name it is given.
constexpr const char* kJournal = "accion.jnl";

struct LoggedCall {
  std::string call;
  std::string file;
};

std::vector<LoggedCall> ReadLog(const std::string& path) {
  std::vector<LoggedCall> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string number;
    LoggedCall c;
    if (words >> number >> c.call >> c.file) calls.push_back(c);
  }
  return calls;
}

TEST(FolderFlush, EveryRenameAndRemovalOfTheRealFileSystemIsFlushedAtOnce) {
  const char* log = std::getenv("QUELVARO_STOP_LOG");
  ASSERT_TRUE(log != nullptr && std::getenv("LD_PRELOAD") != nullptr) << "run this test under the stop shim";
  ASSERT_EQ(truncate(log, 0), 0);
  testing_support::ScratchDir dir;

  WriteBytes("datos.dat", Bytes("AAAAABBBBB"));
  ASSERT_TRUE(
      storage::ReplaceByRewrite(RealFileSystem(), "datos.dat", "temp.tmp", 5, [](int32_t n, std::span<const uint8_t>) {
        return n == 1 ? storage::Decision::kDrop : storage::Decision::kKeep;
      }).ok());
  storage::RollbackJournal journal;
  journal.Add(storage::BeforeImage("nuevo.dat", false, 0));
  ASSERT_TRUE(journal.Write(RealFileSystem(), kJournal).ok());
  WriteBytes("nuevo.dat", Bytes("x"));
  ASSERT_TRUE(storage::RollBackInterruptedAction(RealFileSystem(), kJournal).ok());

  const std::vector<LoggedCall> calls = ReadLog(log);
  int changes = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call != "rename" && calls[i].call != "unlink") continue;
    ++changes;
    ASSERT_LT(i + 1, calls.size()) << calls[i].call << " " << calls[i].file << " is the last call";
    EXPECT_EQ(calls[i + 1].call + " " + calls[i + 1].file, "fsync .")
        << "after " << calls[i].call << " " << calls[i].file;
  }
  // The deletion's rename, the journal's rename, the removals of the file it made and of itself.
  EXPECT_EQ(changes, 4);
}

}  // namespace
