/*
 * Runs every row of a table through one test body: it builds a folder in memory, sends a single
 * action through the gate, then compares the answer, the messages and the files left behind. The
 * folder is prepared directly and the fault layer is put in front only afterwards, so just the
 * gate's own calls can fail. For a half sale the journal has to be written before the extra bytes
 * are added, as it records the length to return to.
 */
#include "gate/folder_gate.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "storage/rollback_journal.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/scripted_message_box.h"

namespace gate {
namespace {

using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::InMemoryFileSystem;
using testing_support::ScriptedMessageBox;

const std::vector<uint8_t> kVentas(50, 'v');
// Added to the 50 bytes above, this makes a file of 70 that an undo must bring back to 50.
const std::vector<uint8_t> kHalfSale(20, 'x');

// What the folder holds when an action comes to the gate.
enum class Journal { kNone, kHalfSale, kDamaged };

struct Case {
  const char* name;
  Journal journal;
  FolderGate::Undone undone;
  bool writes_fail;  // the undo cannot write: the disk is gone
  bool passes;
  std::vector<std::string> told;  // the start of each message, in order
  bool journal_left;
  bool ventas_undone;
};

// The rows show when the gate speaks: an undone sale is told only with kTell, while a damaged
// journal is told even with kQuiet. Only a failed undo stops the action.
const Case kCases[] = {
    {"no_journal", Journal::kNone, FolderGate::Undone::kTell, false, true, {}, false, false},
    {"half_sale_quiet", Journal::kHalfSale, FolderGate::Undone::kQuiet, false, true, {}, false, true},
    {"half_sale_told", Journal::kHalfSale, FolderGate::Undone::kTell, false, true,
     {"La última venta no llegó a registrarse por completo y se deshizo."}, false, true},
    {"damaged_journal", Journal::kDamaged, FolderGate::Undone::kQuiet, false, true,
     {"El diario de la última venta (\"ventas.jnl\") estaba dañado"}, false, false},
    {"undo_fails", Journal::kHalfSale, FolderGate::Undone::kTell, true, false,
     {"No se pudo hacer esto. La última venta quedó a medias y no se pudo deshacer todavía."}, true, false},
};

class FolderGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(FolderGateTest, UndoesAHalfSaleFirstAndTellsWhatItFound) {
  const Case& c = GetParam();
  InMemoryFileSystem folder;
  folder.Put("ventas.dat", kVentas);
  if (c.journal == Journal::kHalfSale) {
    storage::RollbackJournal journal;
    journal.RememberFile("ventas.dat", true, static_cast<int64_t>(kVentas.size()));
    ASSERT_TRUE(journal.Write(folder).ok());
    auto half = kVentas;
    half.insert(half.end(), kHalfSale.begin(), kHalfSale.end());
    folder.Put("ventas.dat", half);
  } else if (c.journal == Journal::kDamaged) {
    folder.Put(storage::kJournalFile, {'g', 'a', 'r', 'b', 'a', 'g', 'e'});
  }
  FaultInjectingFileSystem fs(folder);
  // Undoing the half sale means cutting the file from 70 bytes to 50, so refusing truncation is
  // enough to make it fail.
  if (c.writes_fail) fs.FailFrom(Call::kTruncate, 1, EIO);
  ScriptedMessageBox messages;

  EXPECT_EQ(FolderGate(fs, &messages).Pass("No se pudo hacer esto.", c.undone), c.passes);

  // An assertion, because the loop below indexes both lists by the same number.
  ASSERT_EQ(messages.shown.size(), c.told.size()) << ::testing::PrintToString(messages.prompts());
  for (size_t i = 0; i < c.told.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(messages.shown[i].prompt.rfind(c.told[i], 0), 0u) << messages.shown[i].prompt;
    EXPECT_EQ(messages.shown[i].title, controls::kApplicationTitle);
  }
  if (c.writes_fail) {
    EXPECT_NE(messages.shown[0].prompt.find("ventas.dat"), std::string::npos);
  }
  const auto files = folder.contents();
  EXPECT_EQ(files.count(storage::kJournalFile), c.journal_left ? 1u : 0u);
  if (c.ventas_undone) {
    EXPECT_EQ(files.at("ventas.dat"), kVentas);
  }
  if (c.journal == Journal::kDamaged) {
    // The damaged journal is kept under another name, while the check above requires its usual
    // name to be free.
    EXPECT_EQ(files.count("ventas.jnl.danado-1"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderGateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gate
