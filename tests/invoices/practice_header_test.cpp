// The practice's header, "quelvaro.encabezado": its lines as they stand.

#include "invoices/practice_header.h"

#include <gtest/gtest.h>

#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"

namespace invoices {
namespace {

// Puts header bytes into an in-memory file system, has ReadPracticeHeader read them, and checks
// the lines, the exists flag and the status it gives back. The table covers files that can be
// read. The tests after it cover a file that is missing, one that is too large and one whose read
// fails.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct HeaderCase {
  const char* why;
  std::string file;
  std::vector<std::string> lines;
};

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, GivesTheLinesAsTheyStand) {
  testing_support::InMemoryFileSystem fs;
  fs.Put(kHeaderFile, Bytes(GetParam().file));
  // Starts with a line of its own so that a reader that appends instead of replacing fails, even
  // in the row whose file is empty.
  std::vector<std::string> lines = {"left over"};
  bool exists = false;
  ASSERT_TRUE(ReadPracticeHeader(fs, &lines, &exists).ok());
  EXPECT_TRUE(exists);
  EXPECT_EQ(lines, GetParam().lines);
}

// A final line end adds no line: "Uno\nDos\n" gives two lines, while a blank line between others
// stays. The strings are split after \xBF and \xF1 because the letters that follow are hex digits
// and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Header,
    ::testing::Values(
        HeaderCase{"Plain", "Clínica Peñalba\nAv. Sáenz 12\nNIF B-123\nTel. 0341 155", {"Clínica Peñalba", "Av. Sáenz 12", "NIF B-123", "Tel. 0341 155"}},
        HeaderCase{"LastLineEnded", "Uno\nDos\n", {"Uno", "Dos"}},
        HeaderCase{"WindowsLineEnds", "Uno\r\nDos\r\n", {"Uno", "Dos"}},
        HeaderCase{"NotepadsByteOrderMark", "\xEF\xBB\xBF" "Clínica\r\n", {"Clínica"}},
        HeaderCase{"SpacesAndBlankLinesKept", "  Clínica  \n\n\tTel.\n", {"  Clínica  ", "", "\tTel."}},
        HeaderCase{"SavedAsAnsi", "Cl\xEDnica Pe\xF1" "alba\n", {"Clínica Peñalba"}},
        HeaderCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.why); });

TEST(Header, NoFileIsNoHeader) {
  testing_support::InMemoryFileSystem fs;
  std::vector<std::string> lines = {"left over"};
  bool exists = true;
  ASSERT_TRUE(ReadPracticeHeader(fs, &lines, &exists).ok());
  EXPECT_FALSE(exists);
  EXPECT_TRUE(lines.empty());
}

TEST(Header, AFileTooLargeForAHeaderIsRefused) {
  testing_support::InMemoryFileSystem fs;
  // One byte over the limit is refused; further down, exactly the limit is accepted.
  fs.Put(kHeaderFile, std::vector<uint8_t>(kMostHeaderBytes + 1, 'x'));
  std::vector<std::string> lines;
  bool exists = false;
  const storage::Status status = ReadPracticeHeader(fs, &lines, &exists);
  EXPECT_EQ(status.error_code(), EFBIG);
  EXPECT_EQ(status.file(), kHeaderFile);
  fs.Put(kHeaderFile, std::vector<uint8_t>(kMostHeaderBytes, 'x'));
  EXPECT_TRUE(ReadPracticeHeader(fs, &lines, &exists).ok());
}

TEST(Header, AFileThatCannotBeReadSaysWhy) {
  testing_support::InMemoryFileSystem memory;
  memory.Put(kHeaderFile, Bytes("Clínica"));
  testing_support::FaultInjectingFileSystem fs(memory);
  // The file is there, so the failed first read must come back as an error and not as a missing
  // header.
  fs.FailCall(testing_support::Call::kRead, 1, EIO);
  std::vector<std::string> lines;
  bool exists = false;
  const storage::Status status = ReadPracticeHeader(fs, &lines, &exists);
  EXPECT_EQ(status.error_code(), EIO);
  EXPECT_EQ(status.file(), kHeaderFile);
}

}  // namespace
}  // namespace invoices
