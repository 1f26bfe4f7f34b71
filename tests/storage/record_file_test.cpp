/*
 * Checks RecordFile, which treats a file as fixed-length records numbered from 1, against real
 * files and against injected faults. The tests write known bytes, open the file, act on it, close
 * it and compare the whole content, so a stray change outside the intended record is caught too.
 * Files whose length is not a multiple of the record length get special attention, because
 * counting and appending round in their own ways. The last tests require that a failed write
 * leaves the old bytes and that a failing call is reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "storage/records.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace storage {
namespace {

using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

constexpr size_t L = 10;

std::vector<uint8_t> Record(char c) { return std::vector<uint8_t>(L, static_cast<uint8_t>(c)); }

std::vector<uint8_t> Repeat(const std::string& chars) {
  std::vector<uint8_t> out;
  for (char c : chars) {
    auto r = Record(c);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// GoogleTest builds a new fixture for each test, so each one gets its own ScratchDir and the same
// file names can be used again.
class RecordFileTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  FileSystem& fs_ = RealFileSystem();
};

TEST_F(RecordFileTest, OpeningAMissingFileCreatesItEmptyAndAppendWritesRecordOne) {
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("nuevo.dat", L).ok());
  int32_t count = -1;
  ASSERT_TRUE(file.Count(&count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadBytes("nuevo.dat").size(), 0u);
  ASSERT_TRUE(file.Append(Record('a')).ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadBytes("nuevo.dat"), Record('a'));
}

TEST_F(RecordFileTest, WriteChangesOnlyItsRecordAndAppendGoesAfterTheLast) {
  WriteBytes("datos.dat", Repeat("xyz"));
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("datos.dat", L).ok());
  // Record n starts at byte (n - 1) * L, so this replaces bytes 10 to 19 and leaves x and z alone.
  ASSERT_TRUE(file.Write(2, Record('B')).ok());
  ASSERT_TRUE(file.Append(Record('w')).ok());
  ASSERT_TRUE(file.Append(Record('v')).ok());
  std::vector<uint8_t> record(L);
  ASSERT_TRUE(file.Read(3, record).ok());
  EXPECT_EQ(record, Record('z'));
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadBytes("datos.dat"), Repeat("xBzwv"));
}

TEST_F(RecordFileTest, OpeningNeverTruncates) {
  WriteBytes("datos.dat", Repeat("ab"));
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("datos.dat", L).ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadBytes("datos.dat"), Repeat("ab"));
}

struct PartialCase {
  size_t length;          // bytes in the file
  int32_t count;          // RecordFile.Count
  int64_t append_offset;  // where an append writes
};

void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class PartialFiles : public RecordFileTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialFiles, CountAndAppendRoundToTheNearestEvenRecord) {
  const PartialCase c = GetParam();
  std::vector<uint8_t> bytes(c.length, 'p');
  WriteBytes("parcial.dat", bytes);
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("parcial.dat", L).ok());
  int32_t count = -1;
  ASSERT_TRUE(file.Count(&count).ok());
  EXPECT_EQ(count, c.count);
  ASSERT_TRUE(file.Append(Record('N')).ok());
  ASSERT_TRUE(file.Close().ok());

  // What was before the append position stays, a gap is spaces, the record follows.
  std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + std::min<int64_t>(c.length, c.append_offset));
  // This pads only when the file ended before the append position: 25 bytes gain five spaces up to
  // 30. For 35 bytes the line above has already cut the expected content to 30, since the new
  // record overwrites the last five.
  expected.resize(c.append_offset, ' ');
  auto r = Record('N');
  expected.insert(expected.end(), r.begin(), r.end());
  EXPECT_EQ(ReadBytes("parcial.dat"), expected);
}

// Lengths of 2.5, 3.4, 3.5 and 3.6 records, and whole files.
INSTANTIATE_TEST_SUITE_P(Lengths, PartialFiles,
                         ::testing::Values(PartialCase{25, 2, 30}, PartialCase{34, 3, 30}, PartialCase{35, 4, 30},
                                           PartialCase{36, 4, 40}, PartialCase{30, 3, 30}, PartialCase{0, 0, 0},
                                           PartialCase{4, 0, 0}, PartialCase{5, 0, 10}, PartialCase{15, 2, 10}),
                         [](const ::testing::TestParamInfo<PartialCase>& p) {
                           return "length_" + std::to_string(p.param.length);
                         });

TEST_F(RecordFileTest, ReadingPastTheEndGivesSpacesAndWritingPastItFillsTheGapWithSpaces) {
  WriteBytes("datos.dat", Bytes("abcdefghijklm"));  // one record and three bytes
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("datos.dat", L).ok());
  std::vector<uint8_t> record(L);
  ASSERT_TRUE(file.Read(2, record).ok());
  EXPECT_EQ(record, Bytes("klm       "));
  ASSERT_TRUE(file.Read(7, record).ok());
  EXPECT_EQ(record, Bytes("          "));
  // Record 4 starts at byte 30 and the file ends at 13, so 17 spaces fill the gap. The reads
  // before it succeeded past the end without making the file longer.
  ASSERT_TRUE(file.Write(4, Record('Z')).ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadBytes("datos.dat"), Bytes("abcdefghijklm                 ZZZZZZZZZZ"));
}

TEST_F(RecordFileTest, RecordNumberZeroIsRefusedAndWritesNothing) {
  WriteBytes("datos.dat", Repeat("a"));
  RecordFile file(fs_);
  ASSERT_TRUE(file.Open("datos.dat", L).ok());
  EXPECT_FALSE(file.Write(0, Record('X')).ok());
  std::vector<uint8_t> record(L);
  EXPECT_FALSE(file.Read(0, record).ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadBytes("datos.dat"), Repeat("a"));
}

TEST_F(RecordFileTest, FileExistsOnlyForPlainFiles) {
  WriteBytes("vacio.dat", {});
  std::filesystem::create_directory("carpeta.dat");
  struct {
    const char* name;
    bool exists;
  } const cases[] = {{"vacio.dat", true}, {"carpeta.dat", false}, {"falta.dat", false}};
  for (const auto& c : cases) {
    // Starting from the opposite of the expected answer proves that the call sets the result. A
    // folder or a missing name is an answer of false, not a failure.
    bool exists = !c.exists;
    ASSERT_TRUE(FileExists(fs_, c.name, &exists).ok()) << c.name;
    EXPECT_EQ(exists, c.exists) << c.name;
  }
}

TEST_F(RecordFileTest, OpeningAFolderFailsWithItsNameAndReason) {
  std::filesystem::create_directory("clientes.dat");
  RecordFile file(fs_);
  Status status = file.Open("clientes.dat", L);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.file(), "clientes.dat");
  EXPECT_EQ(status.operation(), FileOperation::kOpen);
  EXPECT_EQ(status.error_code(), EISDIR);
}

// A write that fails half way (a full disk) leaves the file as it was.
struct WriteFault {
  const char* what;
  int error;
  size_t partial_bytes;
};

void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.what; }

class FailedWrites : public RecordFileTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrites, LeaveTheFileAsItWas) {
  const WriteFault fault = GetParam();
  const std::vector<uint8_t> before = Bytes("abcdefghijklmnopqrstuvwxy");  // 2.5 records
  // The three actions need different things undone. With 25 bytes, the append goes to offset 30
  // and could leave padding behind; the write to record 2 covers only existing bytes; the write to
  // record 3 covers bytes 20 to 29, half of them old and half beyond the end, so both content and
  // length matter.
  for (int action = 0; action < 3; ++action) {
    WriteBytes("datos.dat", before);
    FaultInjectingFileSystem fs;
    RecordFile file(fs);
    ASSERT_TRUE(file.Open("datos.dat", L).ok());
    // The fault is set after Open has succeeded, so it strikes the action under test.
    fs.FailCall(Call::kWrite, 1, fault.error, fault.partial_bytes);
    Status status;
    if (action == 0) status = file.Append(Record('N'));    // the append lands past a gap
    if (action == 1) status = file.Write(2, Record('N'));  // an overwrite
    if (action == 2) status = file.Write(3, Record('N'));  // over the half record
    EXPECT_FALSE(status.ok()) << fault.what << " action " << action;
    EXPECT_EQ(status.error_code(), fault.error);
    EXPECT_EQ(status.file(), "datos.dat");
    ASSERT_TRUE(file.Close().ok());
    EXPECT_EQ(ReadBytes("datos.dat"), before) << fault.what << " action " << action;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrites,
                         ::testing::Values(WriteFault{"full disk at once", ENOSPC, 0},
                                           WriteFault{"full disk after four bytes", ENOSPC, 4},
                                           WriteFault{"read-only", EACCES, 0}, WriteFault{"disk error", EIO, 7}),
                         [](const ::testing::TestParamInfo<WriteFault>& p) {
                           std::string name = p.param.what;
                           for (char& c : name) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "read-only" becomes "read_only". The cast matters because
                             // isalnum is undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(RecordFileTest, EveryFailingCallOfAnAppendIsReported) {
  for (Call call : {Call::kOpen, Call::kLength, Call::kWrite, Call::kClose}) {
    WriteBytes("datos.dat", Repeat("ab"));
    FaultInjectingFileSystem fs;
    fs.FailCall(call, 1, EIO);
    RecordFile file(fs);
    Status status = file.Open("datos.dat", L);
    if (status.ok()) status = file.Append(Record('c'));
    Status closed = file.Close();
    // The first failure is kept, and the status of Close counts only when all went well before.
    // Without this, a fault in the close itself would go unnoticed.
    if (status.ok()) status = closed;
    // If no such call were made, the fault would not fire and the round would prove nothing.
    EXPECT_TRUE(fs.fault_fired()) << CallName(call);
    EXPECT_FALSE(status.ok()) << CallName(call);
    const auto after = ReadBytes("datos.dat");
    // A failed close may come after the record has reached the file, so the complete "abc" is
    // accepted there. A partly written record is not accepted for any call.
    EXPECT_TRUE(after == Repeat("ab") || (call == Call::kClose && after == Repeat("abc"))) << CallName(call);
  }
}

}  // namespace
}  // namespace storage
