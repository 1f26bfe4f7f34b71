/*
 * Checks how the bytes of a text file become the lines of a header, and how reading that file
 * reports absence, success and failure. The first test works on bytes in memory; the others write
 * the real file, read it through ReadPracticeHeader and look at the status and the header
 * together. A missing file is a success with nothing present, which callers must tell apart from a
 * file that is there but empty.
 */
#include "storage/practice_header.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

using Lines = std::vector<std::string>;

// As Notepad and other editors save it, on Windows and elsewhere.
TEST(PracticeHeaderLines, EachLineAsItStands) {
  // Some literals are split because a hex escape takes in every hex digit that follows: without
  // the break, the C of "Clínica" would join \xBF and the a of "Peña" would join \xF1. In
  // Windows-1252 the bytes ED, F1 and 80 are í, ñ and €, and the expected lines hold them as
  // UTF-8.
  struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } const cases[] = {
      {"nothing", "", {}},
      {"one line without an end", "Clínica San Antón", {"Clínica San Antón"}},
      {"lines ending in LF", "Clínica\nCalle 1\n", {"Clínica", "Calle 1"}},
      {"lines ending in CR LF", "Clínica\r\nCalle 1\r\n", {"Clínica", "Calle 1"}},
      {"lines ending in CR", "Clínica\rCalle 1\r", {"Clínica", "Calle 1"}},
      {"blank lines between kept, at the end dropped", "Clínica\n\n  Calle 1\n \n\t\n\n", {"Clínica", "", "  Calle 1"}},
      {"blank lines at the start kept", "\nClínica\n", {"", "Clínica"}},
      {"spaces and tabs inside a line kept", "CIF\tB-1  \nTel. 910\n", {"CIF\tB-1  ", "Tel. 910"}},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "Clínica €\r\n",
       {"Clínica €"}},
      {"Windows-1252, not UTF-8",
       "Cl\xEDnica Pe\xF1"
       "a\r\n\x80 5\r\n",
       {"Clínica Peña", "€ 5"}},
      {"blank only", "\n\r\n  \n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PracticeHeaderLines(c.bytes), c.lines) << c.what;
}

TEST(ReadPracticeHeader, AMissingFileIsNoHeaderAndNoFailure) {
  ScratchDir dir;
  PracticeHeader header;
  // Old contents are put in first, so the test fails unless the call clears both fields itself.
  header.present = true;
  header.lines = {"de antes"};
  ASSERT_TRUE(ReadPracticeHeader(RealFileSystem(), &header).ok());
  EXPECT_FALSE(header.present);
  EXPECT_TRUE(header.lines.empty());
}

TEST(ReadPracticeHeader, TheFileOfTheDataFolder) {
  ScratchDir dir;
  WriteBytes(kPracticeHeaderFile, Bytes("Cl\xEDnica\r\nCalle 1\r\n"));
  PracticeHeader header;
  ASSERT_TRUE(ReadPracticeHeader(RealFileSystem(), &header).ok());
  EXPECT_TRUE(header.present);
  EXPECT_EQ(header.lines, (Lines{"Clínica", "Calle 1"}));
  // An empty file is there, with no line.
  WriteBytes(kPracticeHeaderFile, {});
  ASSERT_TRUE(ReadPracticeHeader(RealFileSystem(), &header).ok());
  EXPECT_TRUE(header.present);
  EXPECT_TRUE(header.lines.empty());
}

// Whatever keeps it from being read is said, naming it: never half a header.
TEST(ReadPracticeHeader, AFileThatCannotBeReadWholeIsAFailureThatNamesIt) {
  ScratchDir dir;
  WriteBytes(kPracticeHeaderFile, std::vector<uint8_t>(kPracticeHeaderMostBytes, 'a'));
  PracticeHeader header;
  EXPECT_TRUE(ReadPracticeHeader(RealFileSystem(), &header).ok()) << "as large as a header may be";

  // One byte over the limit is refused, where exactly the limit was accepted. The header still
  // holds the result of that successful read, so the checks below show that a failure clears it.
  WriteBytes(kPracticeHeaderFile, std::vector<uint8_t>(kPracticeHeaderMostBytes + 1, 'a'));
  Status status = ReadPracticeHeader(RealFileSystem(), &header);
  EXPECT_EQ(status.error_code(), EFBIG);
  EXPECT_EQ(status.file(), kPracticeHeaderFile);
  EXPECT_FALSE(header.present);
  EXPECT_TRUE(header.lines.empty());

  WriteBytes(kPracticeHeaderFile, Bytes("Clínica\n"));
  // Each step of the read fails in turn, with a new file system so that no earlier fault carries
  // over. The status must keep the error of the failed call and the name of the file.
  for (Call call : {Call::kOpen, Call::kLength, Call::kRead}) {
    FaultInjectingFileSystem fs;
    fs.FailCall(call, 1, EIO);
    status = ReadPracticeHeader(fs, &header);
    EXPECT_EQ(status.error_code(), EIO) << testing_support::CallName(call);
    EXPECT_EQ(status.file(), kPracticeHeaderFile) << testing_support::CallName(call);
    EXPECT_TRUE(header.lines.empty()) << testing_support::CallName(call);
  }

  std::filesystem::remove(kPracticeHeaderFile);
  // The file has to be removed first, since a folder cannot be created under a name already taken.
  // No particular error code is demanded here.
  std::filesystem::create_directory(kPracticeHeaderFile);
  status = ReadPracticeHeader(RealFileSystem(), &header);
  EXPECT_FALSE(status.ok()) << "a folder of that name";
  EXPECT_EQ(status.file(), kPracticeHeaderFile);
}

}  // namespace
}  // namespace storage
