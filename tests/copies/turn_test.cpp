// A copy at start beside the user's work: an action that is about to write a data file
// waits only for the piece that the copy reads and makes it give up, reads never wait,
// and once every data file is read nothing waits at all; the end waits for a round as
// long as it goes on.
#include "copies/data_files_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "copies/copy_names.h"
#include "copies/copy_worker.h"
#include "copies/make_copy.h"
#include "copies/turn_taking_store.h"
#include "copy_fixture.h"
#include "support/in_memory_file_system.h"

namespace copies {
namespace {

using copies_test::PutFiles;
using copies_test::SampleFiles;
using copies_test::Tree;
using testing_support::InMemoryFileSystem;

CopyRequest Local() { return copies_test::LocalCopy(copies_test::LocalMoment(2026, 3, 12, 9)); }

// Calls `hook` at the first read of a data file named `name`, and notes when that
// file is closed. With `action_came`, each later read of it first waits until that is
// true, so that it counts for what it is, however soon the other reader comes.
class Watched : public storage::FileSystemWrapper {
 public:
  Watched(storage::FileSystem& target, std::string name, std::function<void()> hook)
      : FileSystemWrapper(target), name_(std::move(name)), hook_(std::move(hook)) {}
  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override {
    storage::Status status = target().Open(name, mode, file);
    if (status.ok() && name == name_) *file = std::make_unique<File>(std::move(*file), *this);
    if (status.ok() && name.ends_with("manifiesto.txt.tmp") && on_manifest) on_manifest();
    if (status.ok() && mode == storage::OpenMode::kReadBack && on_read_back) on_read_back();
    return status;
  }
  std::atomic<bool> closed{false};
  std::atomic<int> reads_after{0};  // of the watched file, once the hook has run
  std::function<bool()> action_came;
  std::function<void()> on_manifest;
  std::function<void()> on_read_back;

 private:
  class File : public storage::File {
   public:
    File(std::unique_ptr<storage::File> file, Watched& fs) : file_(std::move(file)), fs_(fs) {}
    storage::Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
      if (fs_.hooked_.exchange(true)) {
        while (fs_.action_came && !fs_.action_came()) std::this_thread::yield();
        ++fs_.reads_after;
      } else {
        fs_.hook_();
      }
      return file_->ReadAt(offset, out, got);
    }
    storage::Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
      return file_->WriteAt(offset, data);
    }
    storage::Status Length(int64_t* length) override { return file_->Length(length); }
    storage::Status Flush() override { return file_->Flush(); }
    storage::Status Truncate(int64_t length) override { return file_->Truncate(length); }
    storage::Status Close() override {
      storage::Status status = file_->Close();
      fs_.closed = true;
      return status;
    }
    const std::string& name() const override { return file_->name(); }
    storage::Status StillNamed(bool* still) override { return file_->StillNamed(still); }

   private:
    std::unique_ptr<storage::File> file_;
    Watched& fs_;
  };

  std::string name_;
  std::function<void()> hook_;
  std::atomic<bool> hooked_{false};
};

TEST(DataFilesTurn, AnActionMidFileWaitsForItsClosingAndTheCopyGivesUp) {
  InMemoryFileSystem memory;
  copies_test::Files files = SampleFiles();
  files["ventas.dat"].resize(6 * kPieceBytes, ' ');  // several pieces
  PutFiles(memory, files);
  DataFilesTurn turn;
  std::thread action;
  std::atomic<bool> closed_when_let_through{false};
  std::atomic<bool> let_through{false};
  Watched* watched = nullptr;
  Watched fs(memory, "ventas.dat", [&] {
    action = std::thread([&] {
      turn.Claim();
      closed_when_let_through = watched->closed.load();
      let_through = true;
    });
    while (!turn.Wanted() && !let_through) std::this_thread::yield();  // the action is waiting
    // What the digest's thread read of the file before the action asked for its turn
    // kept no action waiting: only reads from now on count.
    watched->reads_after = 0;
  });
  watched = &fs;
  // The copy's other reader, should it come to the file, reads only once the action waits
  // (or went through): it cannot read on before the action's thread starts.
  fs.action_came = [&] { return turn.Wanted() || let_through; };
  const CopyOutcome outcome = MakeCopy(fs, CopySource(), Local(), &turn);
  action.join();
  EXPECT_EQ(outcome.result, CopyOutcome::Result::kGivenUp);
  // The copy reads a data file for its copy and another for its digest, side by side:
  // each reads at most the piece it had begun once the action waits.
  EXPECT_LE(fs.reads_after, 1) << "the action waited for more than the piece being read";
  EXPECT_TRUE(closed_when_let_through) << "the action went on before the copy let go of the file";
  EXPECT_EQ(Tree(memory, kCopiesFolder), std::vector<std::string>{}) << "nothing is left of the copy";
  EXPECT_EQ(copies_test::FilesIn(memory), files);
  // The next copy is not troubled by that claim.
  EXPECT_EQ(MakeCopy(memory, CopySource(), Local(), &turn).result, CopyOutcome::Result::kMade);
}

TEST(DataFilesTurn, OnceEveryFileIsReadAndComparedAnActionGoesOnAtOnceAndTheCopyIsWhole) {
  InMemoryFileSystem memory;
  PutFiles(memory, SampleFiles());
  DataFilesTurn turn;
  Watched fs(memory, "none", [] {});
  int claims = 0;
  // On the copy's own thread, as its manifest is written: a claim that waited would
  // never return, and one that made the copy give up would leave none.
  fs.on_manifest = [&] {
    turn.Claim();
    ++claims;
  };
  const CopyOutcome outcome = MakeCopy(fs, CopySource(), Local(), &turn);
  EXPECT_EQ(outcome.result, CopyOutcome::Result::kMade);
  EXPECT_EQ(claims, 1);
  turn.Claim();  // and with no copy at all
}

TEST(DataFilesTurn, AnActionWhileTheCopyIsComparedMakesItGiveUp) {
  InMemoryFileSystem memory;
  PutFiles(memory, SampleFiles());
  DataFilesTurn turn;
  Watched fs(memory, "none", [] {});
  bool claimed = false;
  fs.on_read_back = [&] {
    if (claimed) return;
    claimed = true;
    turn.Claim();  // no file is held while the copy is opened for reading back
  };
  EXPECT_EQ(MakeCopy(fs, CopySource(), Local(), &turn).result, CopyOutcome::Result::kGivenUp);
  EXPECT_EQ(Tree(memory, kCopiesFolder), std::vector<std::string>{});
}

// A store that only counts what it is asked.
class CountingStore : public store::Store {
 public:
  store::Outcome Recover(store::Recovery*) override { return Note("Recover"); }
  store::Outcome Exists(const storage::RecordLayout&, bool*) override { return Note("Exists"); }
  store::Outcome ReadAll(const storage::RecordLayout&, store::Records*) override { return Note("ReadAll"); }
  store::WriteResult SortAndReadAll(const storage::RecordLayout&, store::Records*) override {
    return {Note("SortAndReadAll")};
  }
  store::Outcome Read(const storage::RecordLayout&, store::RecordRef*, std::vector<uint8_t>*) override {
    return Note("Read");
  }
  store::WriteResult Append(const storage::RecordLayout&, std::span<const uint8_t>) override {
    return {Note("Append")};
  }
  store::WriteResult Overwrite(const storage::RecordLayout&, store::RecordRef*, std::span<const uint8_t>) override {
    return {Note("Overwrite")};
  }
  store::WriteResult Delete(const storage::RecordLayout&, const store::RecordRef&,
                            const store::ConfirmDeletion&) override {
    return {Note("Delete")};
  }
  store::Outcome Visit(const storage::RecordLayout&, const std::function<void(std::span<const uint8_t>)>&,
                       bool*) override {
    return Note("Visit");
  }
  store::Outcome LastSale(storage::RegistroVenta*) override { return Note("LastSale"); }
  store::SaleResult RecordSale(const store::SaleWrite&) override {
    (void)Note("RecordSale");
    return store::SaleResult();
  }
  store::Outcome ReadTogether(const std::vector<const storage::RecordLayout*>&, std::vector<store::Records>*) override {
    return Note("ReadTogether");
  }
  std::atomic<int> calls{0};

 private:
  store::Outcome Note(const char*) {
    ++calls;
    return store::Outcome();
  }
};

using StoreCall = std::function<void(store::Store&)>;
struct Action {
  const char* what;
  StoreCall call;
};
void PrintTo(const Action& a, std::ostream* out) { *out << a.what; }

const storage::RecordLayout& Clients() { return storage::ClienteLayout(); }

const Action kReads[] = {
    {"Exists",
     [](store::Store& s) {
       bool e;
       (void)s.Exists(Clients(), &e);
     }},
    {"ReadAll",
     [](store::Store& s) {
       store::Records r;
       (void)s.ReadAll(Clients(), &r);
     }},
    {"Read",
     [](store::Store& s) {
       store::RecordRef ref;
       std::vector<uint8_t> r;
       (void)s.Read(Clients(), &ref, &r);
     }},
    {"Visit",
     [](store::Store& s) {
       bool shown;
       (void)s.Visit(
           Clients(), [](auto) {}, &shown);
     }},
    {"LastSale",
     [](store::Store& s) {
       storage::RegistroVenta v;
       (void)s.LastSale(&v);
     }},
    {"ReadTogether",
     [](store::Store& s) {
       std::vector<store::Records> r;
       (void)s.ReadTogether({&Clients()}, &r);
     }},
    {"Recover without a journal",
     [](store::Store& s) {
       store::Recovery r;
       (void)s.Recover(&r);
     }},
};

const Action kWrites[] = {
    {"SortAndReadAll",
     [](store::Store& s) {
       store::Records r;
       (void)s.SortAndReadAll(Clients(), &r);
     }},
    {"Append", [](store::Store& s) { (void)s.Append(Clients(), std::vector<uint8_t>(120, ' ')); }},
    {"Overwrite",
     [](store::Store& s) {
       store::RecordRef ref{1, 0, 0};
       (void)s.Overwrite(Clients(), &ref, std::vector<uint8_t>(120, ' '));
     }},
    {"Delete",
     [](store::Store& s) {
       (void)s.Delete(Clients(), store::RecordRef{1, 0, 0}, [](auto) { return true; });
     }},
    {"RecordSale", [](store::Store& s) { (void)s.RecordSale(store::SaleWrite()); }},
};

// A folder's store behind the turn, with a copy that holds one of its data files.
class TurnTaking : public ::testing::TestWithParam<Action> {
 protected:
  TurnTaking() {
    auto counting = std::make_unique<CountingStore>();
    inner_ = counting.get();
    data_ = std::make_unique<copies::TurnTakingStore>(std::move(counting), fs_, turn_);
    turn_.BeginSnapshot();
    EXPECT_TRUE(turn_.Take());
  }
  ~TurnTaking() override { turn_.EndSnapshot(); }

  // Runs `call` on a thread of its own until it waits for the turn, or is done.
  std::thread Started(const StoreCall& call) {
    std::thread action([this, call] { call(*data_); });
    while (!turn_.Wanted() && inner_->calls == 0) std::this_thread::yield();
    return action;
  }

  InMemoryFileSystem fs_;
  DataFilesTurn turn_;
  CountingStore* inner_ = nullptr;
  std::unique_ptr<copies::TurnTakingStore> data_;
};

using TurnTakingReads = TurnTaking;

TEST_P(TurnTakingReads, GoThroughWhileACopyHoldsADataFile) {
  GetParam().call(*data_);  // on this thread: a read that waited would never return
  EXPECT_EQ(inner_->calls, 1);
  EXPECT_FALSE(turn_.Wanted()) << "a read does not make the copy give up";
  turn_.Give();
}

INSTANTIATE_TEST_SUITE_P(Reads, TurnTakingReads, ::testing::ValuesIn(kReads), [](const auto& p) {
  std::string name = p.param.what;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
});

using TurnTakingWrites = TurnTaking;

TEST_P(TurnTakingWrites, WaitForTheCopyToLetGoAndMakeItGiveUp) {
  std::thread action = Started(GetParam().call);
  EXPECT_EQ(inner_->calls, 0) << "the write went on while the copy held the file";
  turn_.Give();
  action.join();
  EXPECT_EQ(inner_->calls, 1);
  EXPECT_FALSE(turn_.Take()) << "the copy gives up";
}

INSTANTIATE_TEST_SUITE_P(Writes, TurnTakingWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& p) { return std::string(p.param.what); });

using TurnTakingRecovery = TurnTaking;

TEST_F(TurnTakingRecovery, WaitsItsTurnWhenAJournalIsThereToUndo) {
  fs_.Put("ventas.jnl", {1});
  std::thread action = Started([](store::Store& s) {
    store::Recovery r;
    (void)s.Recover(&r);
  });
  EXPECT_EQ(inner_->calls, 0) << "the undo went on while the copy held the file";
  turn_.Give();
  action.join();
  EXPECT_EQ(inner_->calls, 1);
}

TEST(CopyWorker, RunsOneRoundAtATimeAndIsWaitedForToItsEnd) {
  CopyWorker worker;
  std::mutex mutex;
  std::condition_variable go;
  bool released = false;
  ASSERT_TRUE(worker.Start([&](Progress&, std::atomic<bool>&) {
    std::unique_lock<std::mutex> lock(mutex);
    go.wait(lock, [&] { return released; });
  }));
  EXPECT_TRUE(worker.busy());
  EXPECT_FALSE(worker.Start([](Progress&, std::atomic<bool>&) {})) << "one round at a time";
  // The data folder's own copy is waited for without a limit, moving or not. The round
  // is held until the waiter has waited through fifty of its patiences without giving
  // up, or has given up (wrongly): a slower machine only waits longer.
  constexpr auto kPatience = std::chrono::milliseconds(1);
  std::atomic<bool> waiting{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> waited{false};
  std::thread waiter([&] {
    waiting = true;
    waited = worker.Wait(kPatience);
    returned = true;
  });
  while (!waiting) std::this_thread::yield();
  const auto since = std::chrono::steady_clock::now();
  while (!returned && std::chrono::steady_clock::now() - since < 50 * kPatience) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  go.notify_all();
  waiter.join();
  EXPECT_TRUE(waited);
  EXPECT_FALSE(worker.busy());
}

TEST(CopyWorker, GivesUpOnAFurtherPlaceThatStopsMoving) {
  CopyWorker worker;
  std::mutex mutex;
  std::condition_variable go;
  bool released = false;
  std::atomic<bool> in_places{false};
  ASSERT_TRUE(worker.Start([&](Progress& progress, std::atomic<bool>& patience) {
    ++progress;
    patience = true;
    in_places = true;
    std::unique_lock<std::mutex> lock(mutex);
    go.wait(lock, [&] { return released; });  // a place that answers nothing
  }));
  while (!in_places) std::this_thread::yield();
  EXPECT_FALSE(worker.Wait(std::chrono::milliseconds(20)));
  EXPECT_TRUE(worker.busy());
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  go.notify_all();
  EXPECT_TRUE(worker.Wait(std::chrono::minutes(1)));
}

}  // namespace
}  // namespace copies
