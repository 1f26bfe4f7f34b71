/*
 * Runs ReadWholeFile against an in-memory file system, so the folder on disk plays no part. The
 * first test goes through contents on both sides of the limit and reads each into a string and
 * then into a byte vector. The second puts a fault injector over the memory, fails one kind of
 * call at a time, and looks at the error, the file name and what is left in the outputs.
 */
#include "storage/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"

namespace storage {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::InMemoryFileSystem;

// Small enough to spell out the boundary in the table: abcdefgh still fits, and a ninth letter
// gives abcdefgh again, with too_long set.
constexpr int64_t kMost = 8;

// Up to the limit a file is read whole; past it, only its start, and the caller is told.
TEST(ReadWholeFile, GivesTheWholeFileOrItsStartAndSaysWhichByName) {
  struct {
    const char* what;
    std::string bytes;
    std::string read;
    bool too_long;
  } const cases[] = {
      {"empty", "", "", false},
      {"shorter", "abc", "abc", false},
      {"as long as allowed", "abcdefgh", "abcdefgh", false},
      {"one byte more", "abcdefghi", "abcdefgh", true},
      {"much longer", std::string(1000, 'x'), std::string(kMost, 'x'), true},
  };
  for (const auto& c : cases) {
    InMemoryFileSystem fs;
    fs.Put("f.txt", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    std::string text = "left over";
    // The flag starts as the opposite of what is expected, so a call that leaves it unset fails
    // the check below.
    bool too_long = !c.too_long;
    ASSERT_TRUE(ReadWholeFile(fs, "f.txt", kMost, &text, &too_long).ok()) << c.what;
    EXPECT_EQ(text, c.read) << c.what;
    EXPECT_EQ(too_long, c.too_long) << c.what;

    std::vector<uint8_t> bytes = {1, 2, 3};
    too_long = !c.too_long;
    ASSERT_TRUE(ReadWholeFile(fs, "f.txt", kMost, &bytes, &too_long).ok()) << c.what;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.read) << c.what;
    EXPECT_EQ(too_long, c.too_long) << c.what;
  }
}

// Every call that fails is a failure naming the file, and what was asked to be read is
// not given as if it were the file.
TEST(ReadWholeFile, AFailingCallNamesTheFile) {
  InMemoryFileSystem memory;
  memory.Put("f.txt", {'a', 'b', 'c'});
  for (Call call : {Call::kOpen, Call::kLength, Call::kRead, Call::kClose}) {
    FaultInjectingFileSystem fs(memory);
    fs.FailCall(call, 1, EIO);
    std::string text;
    bool too_long = true;
    const Status status = ReadWholeFile(fs, "f.txt", kMost, &text, &too_long);
    EXPECT_EQ(status.error_code(), EIO) << testing_support::CallName(call);
    EXPECT_EQ(status.file(), "f.txt") << testing_support::CallName(call);
    // A close comes after the reading, so the text may already be filled by then.
    if (call != Call::kClose) {
      EXPECT_TRUE(text.empty()) << testing_support::CallName(call);
    }
    EXPECT_FALSE(too_long) << testing_support::CallName(call);
  }
  std::string text;
  bool too_long = false;
  const Status missing = ReadWholeFile(memory, "none.txt", kMost, &text, &too_long);
  EXPECT_EQ(missing.operation(), FileOperation::kOpen);
  EXPECT_EQ(missing.error_code(), ENOENT);
  EXPECT_EQ(missing.file(), "none.txt");
}

}  // namespace
}  // namespace storage
