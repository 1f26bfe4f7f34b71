#include "store/file_sale.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "sample_sale.h"
#include "storage/records.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace store {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::SampleSale;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The sample sale in a fresh working folder of its own.
class RecordSaleTest : public ::testing::Test {
 protected:
  void SetUp() override { sample_.WriteFilesBefore(); }
  void ExpectUnchanged(const std::string& context) { sample_.ExpectUnchanged(context); }
  void ExpectRecorded() { sample_.ExpectRecorded(); }

  ScratchDir dir_;
  SampleSale sample_;
  const SaleWrite& sale_ = sample_.sale();
};

TEST_F(RecordSaleTest, WritesAllThreeFilesAndLeavesNoJournal) {
  const SaleResult result = RecordSale(storage::RealFileSystem(), sale_);
  ASSERT_TRUE(result.status.ok()) << result.status.ToString();
  ExpectRecorded();
}

// Each file-system call of the sale failed in turn, with each error the system gives:
// the three files are all as before, nothing else is left in the folder, and the same
// sale then goes through once the fault is gone.
TEST_F(RecordSaleTest, AFailureAtAnyCallLeavesAllThreeFilesAsTheyWere) {
  int injected = 0;
  for (int error : {EACCES, ENOSPC, EIO}) {
    for (int64_t k = 1;; ++k) {
      sample_.WriteFilesBefore();
      std::remove("detalleventas.dat");
      FaultInjectingFileSystem fs;
      fs.FailCall(Call::kAny, k, error, 5);
      const SaleResult result = RecordSale(fs, sale_);
      if (!fs.fault_fired()) {
        ASSERT_TRUE(result.status.ok());
        ExpectRecorded();
        break;
      }
      ++injected;
      const std::string context = "call " + std::to_string(k) + " (" + CallName(fs.log()[k - 1].call) + " " +
                                  fs.log()[k - 1].file + "), error " + std::to_string(error);
      ASSERT_FALSE(result.status.ok()) << context;
      EXPECT_TRUE(result.restored) << context;
      EXPECT_EQ(result.status.error_code(), error) << context;
      EXPECT_FALSE(result.status.file().empty()) << context;
      ExpectUnchanged(context);
    }
  }
  EXPECT_GT(injected, 60);
}

TEST_F(RecordSaleTest, TheJournalOfASaleLeftHalfWayIsNeverWrittenOver) {
  // A journal on disk means the program stopped in the middle of a sale; it is that
  // sale's only way back, so a new sale refuses to start until the gate has undone it.
  storage::RollbackJournal journal;
  journal.Add(storage::BeforeImage("ventas.dat", true, static_cast<int64_t>(sample_.ventas_before().size())));
  journal.Add(storage::BeforeImage("detalleventas.dat", false, 0));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  const auto written = ReadBytes(store::kJournalFile);
  auto half = sample_.ventas_before();
  half.resize(half.size() + 20, 'x');
  WriteBytes("ventas.dat", half);

  const SaleResult result = RecordSale(storage::RealFileSystem(), sale_);
  EXPECT_FALSE(result.status.ok());
  EXPECT_EQ(result.status.file(), store::kJournalFile);
  EXPECT_EQ(ReadBytes(store::kJournalFile), written);
  EXPECT_EQ(ReadBytes("ventas.dat"), half);
  EXPECT_EQ(ReadBytes("productos.dat"), sample_.productos_before());

  ASSERT_TRUE(storage::RollBackInterruptedAction(storage::RealFileSystem(), store::kJournalFile).ok());
  ASSERT_TRUE(RecordSale(storage::RealFileSystem(), sale_).status.ok());
  ExpectRecorded();
}

// The stock is taken from the products file as it stands when the sale is written, and
// a file ending in a partial record gets it back on undo.
TEST_F(RecordSaleTest, AFailedSaleGivesBackAPartialLastRecord) {
  auto ragged = sample_.ventas_before();
  ragged.resize(ragged.size() + 12, 'z');  // rounds down: the sale's record goes over these bytes
  WriteBytes("ventas.dat", ragged);
  FaultInjectingFileSystem fs;
  fs.FailCall(Call::kWrite, 3, EIO);  // after the journal and the sale record: the first line
  const SaleResult result = RecordSale(fs, sale_);
  ASSERT_TRUE(fs.fault_fired());
  ASSERT_FALSE(result.status.ok());
  EXPECT_TRUE(result.restored);
  EXPECT_EQ(ReadBytes("ventas.dat"), ragged);
  EXPECT_EQ(ReadBytes("productos.dat"), sample_.productos_before());
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"productos.dat", "ventas.dat"}));
}

TEST_F(RecordSaleTest, WhenTheUndoItselfFailsTheJournalStaysForTheNextChance) {
  FaultInjectingFileSystem fs;
  // The product write fails, and so does every call after it: the disk is gone.
  fs.FailFrom(Call::kWrite, 4, EIO);
  const SaleResult result = RecordSale(fs, sale_);
  ASSERT_FALSE(result.status.ok());
  EXPECT_FALSE(result.restored);
  const auto files = FilesHere();
  EXPECT_NE(std::find(files.begin(), files.end(), store::kJournalFile), files.end());

  ASSERT_TRUE(storage::RollBackInterruptedAction(storage::RealFileSystem(), store::kJournalFile).ok());
  ExpectUnchanged("after the next start");
}

}  // namespace
}  // namespace store
