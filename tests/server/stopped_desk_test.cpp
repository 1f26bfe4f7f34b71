// A desk's program stopped in the middle of a sale, in a process of its own: its sale
// and its line written, the products, the sales and their lines locked. Killed (SIGKILL:
// the system closes its connection) or stopped (SIGSTOP, as a machine that hangs stops
// it: its connection stays open and says nothing). While it holds the tables another
// desk's sale gives up after the lock time limit with its message and leaves nothing;
// once the server has let the stopped desk go (at once for a closed connection, after
// the program's idle-in-transaction limit for a silent one) that desk sells, with the
// number the stopped sale had taken. The stopped sale is not there at all, and a
// stopped desk that goes on again is told that its sale failed, naming the server and
// giving the server's reason.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <string>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "storage/record_file.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"
#include "vaccine_sales.h"

extern char** environ;

namespace server_testing {
namespace {

const char* kBusyElsewhere = "Otro puesto está guardando datos. Intente otra vez en un momento.";

// The desk's program (desk_process.cpp), its standard output into a file.
class DeskProcess {
 public:
  DeskProcess(const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> all = {QUELVARO_DESK_PROCESS};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      ADD_FAILURE() << "could not start " << argv[0] << ": " << spawned;
      pid_ = 0;
    }
  }
  ~DeskProcess() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  DeskProcess(const DeskProcess&) = delete;
  DeskProcess& operator=(const DeskProcess&) = delete;

  bool running() const { return pid_ != 0; }

  // The signal sent, and the process seen killed or stopped by it.
  void Stop(int signal) {
    ASSERT_EQ(kill(pid_, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, WUNTRACED), pid_);
    if (signal == SIGSTOP) {
      ASSERT_TRUE(WIFSTOPPED(status));
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      pid_ = 0;
    }
  }
  // A stopped process let go on, to its end; its exit code.
  int GoOnToTheEnd() {
    kill(pid_, SIGCONT);
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, 0);
    pid_ = 0;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
};

// The key=value lines that the desk's program wrote.
std::map<std::string, std::string> ToldLines(const std::string& output) {
  std::map<std::string, std::string> told;
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(output);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) told[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return told;
}

struct StopCase {
  const char* what;
  int signal;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }
};

const StopCase kStops[] = {
    {"killed", SIGKILL},
    {"stopped", SIGSTOP},
};

// The stopped desk's folder and database, a session that watches the server, and
// another desk beside it, in a folder of its own.
class BesideAStoppedDesk {
 protected:
  testing_support::ScratchDir scratch_;
  testing_support::TestDatabase db_;
  testing_support::PgSession watcher_{db_.owner_conninfo()};
  testing_support::InMemoryFileSystem other_folder_;
  server::ServerStore other_{db_.settings(), other_folder_};
};

class DeskStoppedMidSale : public ::testing::TestWithParam<StopCase>, protected BesideAStoppedDesk {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, DataBefore());
  }
};

TEST_P(DeskStoppedMidSale, TheOtherDeskWaitsThenSellsAndTheStoppedSaleIsNotThere) {
  const int signal = GetParam().signal;
  ActionTrap trap(db_, "detalleventas", ActionTrap::When::kOnInsert);
  trap.Set();
  const std::string output = (scratch_.path() / "told.txt").string();
  DeskProcess desk({db_.conninfo(), "2", "A", "2"}, output);
  ASSERT_TRUE(desk.running());
  const int backend = trap.WaitForCatch();
  ASSERT_NE(backend, 0);

  // Its sale and line written, the tables its own: the other desk cannot sell.
  const store::SaleResult refused = other_.RecordSale(VaccineSale("2", "B", 3));
  EXPECT_EQ(messages::Message(refused.status), kBusyElsewhere);
  EXPECT_TRUE(refused.restored);

  desk.Stop(signal);
  trap.Release();
  // The server lets it go: at once once its connection has closed; after the program's
  // limit on an idle transaction when its connection stays silent.
  ASSERT_TRUE(
      watcher_.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + std::to_string(backend) + ")"));
  EXPECT_EQ(testing_support::Exported(db_), DataBefore());

  const store::SaleResult sold = other_.RecordSale(VaccineSale("2", "B", 3));
  EXPECT_TRUE(sold.status.ok()) << messages::Message(sold.status);
  EXPECT_EQ(sold.renumbered_as, "");
  const testing_support::DataFiles after = DataAfter({{"2", "B", 3}});
  EXPECT_EQ(testing_support::Exported(db_), after);
  if (signal != SIGSTOP) return;

  // The stopped desk goes on: its sale failed, mid-way and not at its COMMIT, and it
  // says so, naming the server and with the reason the server gave as it ended the
  // session; it wrote nothing more.
  ASSERT_EQ(desk.GoOnToTheEnd(), 0);
  const std::map<std::string, std::string> told = ToldLines(output);
  EXPECT_EQ(told.at("ok"), "0");
  EXPECT_EQ(told.at("outcome_unknown"), "0");
  EXPECT_EQ(told.at("restored"), "1");
  EXPECT_EQ(told.at("server"), other_.server());
  EXPECT_EQ(told.at("message"), "No se pudieron guardar los datos en el servidor \"" + other_.server() +
                                    "\": terminating connection due to idle-in-transaction timeout.");
  EXPECT_EQ(testing_support::Exported(db_), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskStoppedMidSale, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// A desk's program frozen (SIGSTOP, as a machine that hangs stops it) in the middle of
// an action on large tables: where records travel to it (the server's process then
// waits to write them, and none of the server's limits fires: only holding no turn
// keeps the others free), or where it holds a table's turn (its transaction then waits
// idle, which the server's limit on an idle transaction ends). Another desk's action
// that needs the same turn goes through at once in the first case; in the second it
// is told after the lock time limit that another desk is busy, and goes through once
// the server has let the frozen desk go.
struct FreezeCase {
  const char* what;
  const char* table;  // where the desk is caught
  ActionTrap::When when;
  std::vector<std::string> action;  // the frozen desk's (desk_process.cpp)
  bool holds_turn;
  std::function<store::Outcome(server::ServerStore& other)> other;
  friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.what; }
};

std::vector<uint8_t> Client(const std::string& surname) {
  return testing_support::Record(storage::ClienteLayout(), {"1", "Ana", surname, "Gato"});
}

// Another desk adds a client and lists them: both take the clients' turn.
store::Outcome AddAndList(server::ServerStore& other) {
  store::Outcome status = other.Append(storage::ClienteLayout(), Client("Alfa")).outcome;
  store::Records listed;
  if (status.ok()) status = other.SortAndReadAll(storage::ClienteLayout(), &listed).outcome;
  if (status.ok()) {
    EXPECT_EQ(listed.count, storage::kMostCatalogRecords);
    EXPECT_EQ(storage::RecordOfImage(listed.image, 1, storage::ClienteLayout().length), Client("Alfa"));
  }
  return status;
}

const FreezeCase kFreezes[] = {
    {"while its list travels", "clientes", ActionTrap::When::kOnRead, {"listar"}, false, AddAndList},
    {"while it writes the order of its list", "clientes", ActionTrap::When::kOnUpdate, {"listar"}, true, AddAndList},
    // Only the products that it sells travel under the turns; a whole table would leave
    // the server's process waiting to write it, never idle.
    {"while the products of its sale travel",
     "productos",
     ActionTrap::When::kOnReadWhileWriting,
     {"2", "A", "2"},
     true,
     [](server::ServerStore& other) { return other.RecordSale(VaccineSale("2", "B", 3)).status; }},
};

class DeskFrozen : public ::testing::TestWithParam<FreezeCase>, protected BesideAStoppedDesk {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    // As many clients and products as a list shows, far more than the connection holds
    // on its way; the clients in reverse name order, so that every one moves in a sort.
    std::vector<std::vector<uint8_t>> clients;
    for (int k = storage::kMostCatalogRecords - 1; k > 0; --k) clients.push_back(Client("Cliente " + Padded(k)));
    testing_support::DataFiles data = DataBefore();
    for (int k = 2; k < storage::kMostCatalogRecords; ++k) {
      const auto other = testing_support::Record(storage::ProductoLayout(), {"9", "Producto " + Padded(k), "1", "5"});
      data["productos.dat"].insert(data["productos.dat"].end(), other.begin(), other.end());
    }
    data["clientes.dat"] = testing_support::Join(clients);
    testing_support::Import(db_, data);
  }
  static std::string Padded(int k) {
    std::string digits = std::to_string(k);
    return std::string(5 - digits.size(), '0') + digits;
  }
  // The turns of the data tables that nobody holds.
  std::string FreeTurns() {
    return watcher_.Value("SELECT count(*) FROM (SELECT FROM cerrojos FOR UPDATE SKIP LOCKED) AS libres");
  }
};

TEST_P(DeskFrozen, HoldsNobodyLongerThanTheServersLimits) {
  const FreezeCase& c = GetParam();
  ActionTrap trap(db_, c.table, c.when, "congelado");
  trap.Set();
  std::vector<std::string> args = {db_.conninfo() + " application_name=congelado"};
  args.insert(args.end(), c.action.begin(), c.action.end());
  DeskProcess desk(args, (scratch_.path() / "told.txt").string());
  ASSERT_TRUE(desk.running());
  const int backend = trap.WaitForCatch();
  ASSERT_NE(backend, 0);
  desk.Stop(SIGSTOP);
  trap.Release();
  // The server's process goes on until it waits for the frozen desk: to take the rest
  // of the records, or to send its next statement.
  const std::string pid = std::to_string(backend);
  const std::string state =
      "(SELECT CASE WHEN state = 'idle in transaction' THEN 'idle' WHEN wait_event = 'ClientWrite' "
      "THEN 'writing' END FROM pg_stat_activity WHERE pid = " +
      pid + ")";
  ASSERT_TRUE(watcher_.WaitUntil(state + " IS NOT NULL"));
  // Idle where it holds a turn: the server's limit then ends it.
  EXPECT_EQ(watcher_.Value("SELECT " + state), c.holds_turn ? "idle" : "writing");
  EXPECT_EQ(FreeTurns() != std::to_string(storage::DataFileLayouts().size()), c.holds_turn);

  const store::Outcome meanwhile = c.other(other_);
  if (!c.holds_turn) {
    EXPECT_TRUE(meanwhile.ok()) << messages::Message(meanwhile);
    // The frozen desk still waits to be sent the rest, holding nothing that others need.
    EXPECT_EQ(watcher_.Value("SELECT wait_event FROM pg_stat_activity WHERE pid = " + pid), "ClientWrite");
    return;
  }
  EXPECT_EQ(messages::Message(meanwhile), kBusyElsewhere);
  ASSERT_TRUE(watcher_.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + pid + ")"));
  const store::Outcome afterwards = c.other(other_);
  EXPECT_TRUE(afterwards.ok()) << messages::Message(afterwards);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskFrozen, ::testing::ValuesIn(kFreezes),
                         [](const ::testing::TestParamInfo<FreezeCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server_testing
