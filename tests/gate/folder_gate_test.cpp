#include "gate/folder_gate.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "messages/sale_messages.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "store/file_store.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/scripted_message_box.h"

namespace gate {
namespace {

using messages::kSaleUndone;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::InMemoryFileSystem;
using testing_support::ScriptedMessageBox;

const std::vector<uint8_t> kVentas(50, 'v');
const std::vector<uint8_t> kHalfSaleBytes(20, 'x');

// What the folder holds when an action comes to the gate.
enum class Journal { kNone, kHalfSale, kDamaged };

struct Case {
  const char* name;
  Journal journal;
  FolderGate::Undone undone;
  // The kind of call that fails from its first on (kAny: none), with EIO.
  Call fails;
  bool passes;
  std::vector<std::string> told;  // the start of each message, in order
  // A file that the last message names beside the system's reason.
  const char* names;
  bool journal_left;
  bool ventas_undone;
  bool set_aside;
};

const Case kCases[] = {
    {"no_journal", Journal::kNone, FolderGate::Undone::kTell, Call::kAny, true, {}, nullptr, false, false, false},
    {"half_sale_quiet",
     Journal::kHalfSale,
     FolderGate::Undone::kQuiet,
     Call::kAny,
     true,
     {},
     nullptr,
     false,
     true,
     false},
    {"half_sale_told",
     Journal::kHalfSale,
     FolderGate::Undone::kTell,
     Call::kAny,
     true,
     {kSaleUndone},
     nullptr,
     false,
     true,
     false},
    {"damaged_journal",
     Journal::kDamaged,
     FolderGate::Undone::kQuiet,
     Call::kAny,
     true,
     {"El diario de la última venta (\"ventas.jnl\") estaba dañado"},
     nullptr,
     false,
     false,
     true},
    {"undo_fails",
     Journal::kHalfSale,
     FolderGate::Undone::kTell,
     Call::kTruncate,
     false,
     {"No se pudo hacer esto. La última venta quedó a medias y no se pudo deshacer todavía."},
     "ventas.dat",
     true,
     false,
     false},
    // The undo is done and the journal gone, but the folder could not be put on the disk:
    // told even where a quiet undo was asked for, with the disk's reason.
    {"half_sale_undone_not_safe",
     Journal::kHalfSale,
     FolderGate::Undone::kQuiet,
     Call::kSyncFolder,
     true,
     {kSaleUndone},
     "ventas.jnl",
     false,
     true,
     false},
    // A damaged journal that cannot be renamed stays where it is: it says so, with both
    // names and the reason, and the action waits.
    {"damaged_not_set_aside",
     Journal::kDamaged,
     FolderGate::Undone::kQuiet,
     Call::kRename,
     false,
     {"No se pudo hacer esto. El diario de la última venta (\"ventas.jnl\") está dañado y no se pudo apartar como "
      "\"ventas.jnl.danado-1\"."},
     "ventas.jnl.danado-1",
     true,
     false,
     false},
    {"damaged_set_aside_not_safe",
     Journal::kDamaged,
     FolderGate::Undone::kQuiet,
     Call::kSyncFolder,
     true,
     {"El diario de la última venta (\"ventas.jnl\") estaba dañado"},
     "ventas.jnl.danado-1",
     false,
     false,
     true},
};

class FolderGateTest : public ::testing::TestWithParam<Case> {};

// Builds the folder of the case in memory, with its calls failing as the case says.
class CaseFolder {
 public:
  explicit CaseFolder(const Case& c) {
    folder.Put("ventas.dat", kVentas);
    if (c.journal == Journal::kHalfSale) {
      storage::RollbackJournal journal;
      journal.Add(storage::BeforeImage("ventas.dat", true, static_cast<int64_t>(kVentas.size())));
      EXPECT_TRUE(journal.Write(folder, store::kJournalFile).ok());
      auto half = kVentas;
      half.insert(half.end(), kHalfSaleBytes.begin(), kHalfSaleBytes.end());
      folder.Put("ventas.dat", half);
    } else if (c.journal == Journal::kDamaged) {
      folder.Put(store::kJournalFile, {'g', 'a', 'r', 'b', 'a', 'g', 'e'});
    }
    if (c.fails != Call::kAny) fs.FailFrom(c.fails, 1, EIO);
  }
  InMemoryFileSystem folder;
  FaultInjectingFileSystem fs{folder};
};

TEST_P(FolderGateTest, UndoesAHalfSaleFirstAndTellsWhatItFound) {
  const Case& c = GetParam();
  CaseFolder f(c);
  ScriptedMessageBox messages;

  store::FileStore data(f.fs);
  EXPECT_EQ(FolderGate(data, &messages).Pass("No se pudo hacer esto.", c.undone), c.passes);

  ASSERT_EQ(messages.shown.size(), c.told.size()) << ::testing::PrintToString(messages.prompts());
  for (size_t i = 0; i < c.told.size(); ++i) {
    EXPECT_EQ(messages.shown[i].prompt.rfind(c.told[i], 0), 0u) << messages.shown[i].prompt;
    EXPECT_EQ(messages.shown[i].title, controls::kApplicationTitle);
  }
  if (c.names) {
    const std::string& last = messages.shown.back().prompt;
    EXPECT_NE(last.find(std::string("\"") + c.names + "\""), std::string::npos) << last;
    EXPECT_NE(last.find("error de lectura o escritura en el disco"), std::string::npos) << last;
  }
  const auto files = f.folder.contents();
  EXPECT_EQ(files.count(store::kJournalFile), c.journal_left ? 1u : 0u);
  if (c.ventas_undone) {
    EXPECT_EQ(files.at("ventas.dat"), kVentas);
  }
  EXPECT_EQ(files.count("ventas.jnl.danado-1"), c.set_aside ? 1u : 0u);
}

// An action that tells what the gate found only after its own result (a listing) is
// handed the message, whole, and nothing is shown meanwhile.
TEST_P(FolderGateTest, HeldBackLeavesTheMessageToTheAction) {
  const Case& c = GetParam();
  CaseFolder f(c);
  ScriptedMessageBox messages;
  std::string held_back;

  store::FileStore data(f.fs);
  EXPECT_EQ(FolderGate(data, &messages).Pass("No se pudo hacer esto.", c.undone, &held_back), c.passes);

  if (c.passes) {
    EXPECT_EQ(held_back, "");
    EXPECT_EQ(messages.shown.size(), c.told.size());
  } else {
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.prompts());
    EXPECT_EQ(held_back.rfind(c.told.back(), 0), 0u) << held_back;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderGateTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A store that has a server's news of a sale whose outcome was unknown, and nothing else.
class NewsStore final : public store::Store {
 public:
  explicit NewsStore(store::UnknownSale sale) : sale_(std::move(sale)) {}
  store::Outcome Recover(store::Recovery* found) override {
    *found = store::Recovery{};
    found->sale = sale_;
    return {};
  }
  store::Outcome Exists(const storage::RecordLayout&, bool*) override { return Unused(); }
  store::Outcome ReadAll(const storage::RecordLayout&, store::Records*) override { return Unused(); }
  store::WriteResult SortAndReadAll(const storage::RecordLayout&, store::Records*) override { return {Unused()}; }
  store::Outcome Read(const storage::RecordLayout&, store::RecordRef*, std::vector<uint8_t>*) override {
    return Unused();
  }
  store::WriteResult Append(const storage::RecordLayout&, std::span<const uint8_t>) override { return {Unused()}; }
  store::WriteResult Overwrite(const storage::RecordLayout&, store::RecordRef*, std::span<const uint8_t>) override {
    return {Unused()};
  }
  store::WriteResult Delete(const storage::RecordLayout&, const store::RecordRef&,
                            const store::ConfirmDeletion&) override {
    return {Unused()};
  }
  store::Outcome Visit(const storage::RecordLayout&, const std::function<void(std::span<const uint8_t>)>&,
                       bool*) override {
    return Unused();
  }
  store::Outcome LastSale(storage::RegistroVenta*) override { return Unused(); }
  store::SaleResult RecordSale(const store::SaleWrite&) override { return store::SaleResult::Failed(Unused(), true); }
  store::Outcome ReadTogether(const std::vector<const storage::RecordLayout*>&, std::vector<store::Records>*) override {
    return Unused();
  }

 private:
  static store::Outcome Unused() {
    ADD_FAILURE() << "the gate reads nothing but what Recover gives";
    return storage::Status::IOError("-", storage::FileOperation::kNone, EINVAL);
  }
  store::UnknownSale sale_;
};

// What became of a sale whose outcome was unknown is told in every window; that it is
// still not known, only where the sales are (Undone::kTell); neither blocks the action;
// and an action that tells it with its own result is handed it, with nothing shown.
TEST(UnknownSaleAtTheGate, IsToldWhereItMattersAndHandedOverWhereAsked) {
  using Outcome = store::UnknownSale::Outcome;
  struct NewsCase {
    Outcome outcome;
    FolderGate::Undone undone;
    bool told;
  } const cases[] = {
      {Outcome::kRecorded, FolderGate::Undone::kQuiet, true},
      {Outcome::kNotRecorded, FolderGate::Undone::kQuiet, true},
      {Outcome::kStillUnknown, FolderGate::Undone::kQuiet, false},
      {Outcome::kStillUnknown, FolderGate::Undone::kTell, true},
      {Outcome::kNone, FolderGate::Undone::kTell, false},
  };
  for (const NewsCase& c : cases) {
    store::UnknownSale sale;
    sale.outcome = c.outcome;
    sale.invoice = "4";
    sale.why = store::Outcome::ServerError("srv", store::ServerStep::kConnect, "08001", "refused");
    NewsStore data(sale);
    ScriptedMessageBox messages;
    EXPECT_TRUE(FolderGate(data, &messages).Pass("No se pudo hacer esto.", c.undone));
    EXPECT_EQ(messages.shown.size(), c.told ? 1u : 0u) << static_cast<int>(c.outcome);
    if (c.told) {
      EXPECT_EQ(messages.shown[0].prompt, messages::UnknownSaleText(sale));
    }

    ScriptedMessageBox quiet;
    store::UnknownSale handed;
    EXPECT_TRUE(FolderGate(data, &quiet).Pass("No se pudo hacer esto.", c.undone, nullptr, &handed));
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_EQ(handed.outcome, c.outcome);
    EXPECT_EQ(handed.invoice, "4");
  }
}

}  // namespace
}  // namespace gate
