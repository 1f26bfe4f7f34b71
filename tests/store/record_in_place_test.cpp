#include "store/record_in_place.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace store {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

constexpr char kFile[] = "datos.dat";

// Each file-system call of an addition or an overwrite failed in turn, in each way a disk
// fails: the folder is left as it was. Where there was no data file, none is left behind
// (not even an empty one, which the next listing would take for a catalog with no
// records); where there was one, it keeps its bytes and its length.
TEST(PutRecord, AFailureAtAnyCallLeavesTheFolderAsItWas) {
  const std::vector<uint8_t> two_records = Bytes("AAAAABBBBB");
  const std::vector<uint8_t> record = Bytes("NNNNN");
  struct {
    const char* what;
    bool file_there;
    int32_t number;
    std::vector<uint8_t> after;
  } const cases[] = {
      {"an addition to a folder without the file", false, kAppend, Bytes("NNNNN")},
      {"an overwrite in a folder without the file", false, 2, Bytes("     NNNNN")},
      {"an addition to a file of two records", true, kAppend, Bytes("AAAAABBBBBNNNNN")},
      {"an overwrite of the second of two records", true, 2, Bytes("AAAAANNNNN")},
  };
  for (const auto& c : cases) {
    for (FaultKind kind :
         {FaultKind::kFailOnce, FaultKind::kShortWrite, FaultKind::kDoneThenFail, FaultKind::kDiskFull}) {
      int failures = 0;
      for (int64_t k = 1;; ++k) {
        ScratchDir dir;
        if (c.file_there) WriteBytes(kFile, two_records);
        FaultInjectingFileSystem fs;
        fs.Arm({kind, k, EIO, 2, Call::kAny});
        const Outcome status = PutRecord(fs, kFile, record, c.number);
        const std::string context = std::string(c.what) + ", " + testing_support::FaultKindName(kind) + " at call " +
                                    std::to_string(k) + ": " + status.ToString();
        if (!fs.fault_fired()) {
          ASSERT_TRUE(status.ok()) << context;
          EXPECT_EQ(ReadBytes(kFile), c.after) << context;
          break;
        }
        if (status.ok()) {
          // A fault that changed nothing the write needed (a full disk after the file
          // grew no more) lets it through whole.
          EXPECT_EQ(ReadBytes(kFile), c.after) << context;
          continue;
        }
        ++failures;
        if (c.file_there) {
          EXPECT_EQ(FilesHere(), std::vector<std::string>{kFile}) << context;
          EXPECT_EQ(ReadBytes(kFile), two_records) << context;
        } else {
          EXPECT_EQ(FilesHere(), std::vector<std::string>{}) << context;
        }
      }
      // A full disk fails only a write that makes the file longer.
      const bool grows = c.after.size() > (c.file_there ? two_records.size() : 0);
      if (kind != FaultKind::kDiskFull || grows) {
        EXPECT_GT(failures, 2) << c.what << ", " << testing_support::FaultKindName(kind);
      }
    }
  }
}

}  // namespace
}  // namespace store
