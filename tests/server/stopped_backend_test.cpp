// A desk whose server process stops (SIGSTOP, as a server machine that hangs stops it):
// its connection stays open and nothing answers, and neither the server's own limits
// (its stopped process enforces none) nor TCP keepalives (the server's kernel answers
// them) end the wait. The desk gives up at its deadline on an answer, says that the
// server does not answer, and drops the connection; once the server's process goes on
// again, it ends that session, and the desk's next action connects anew and works. A
// change caught on its way is not made at all.

#include <gtest/gtest.h>
#include <signal.h>

#include <future>
#include <string>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/server_files.h"
#include "support/test_database.h"

namespace server_testing {
namespace {

using testing_support::DataFiles;
using testing_support::PgSession;
using testing_support::Record;

std::vector<uint8_t> Client(const std::string& surname) {
  return Record(storage::ClienteLayout(), {"1", "Ana", surname, "Gato"});
}

DataFiles Clients(const std::vector<std::string>& surnames) {
  std::vector<std::vector<uint8_t>> records;
  for (const std::string& surname : surnames) records.push_back(Client(surname));
  return {{"clientes.dat", testing_support::Join(records)}};
}

// A server process stopped for as long as it lives, and let go on at its end.
class StoppedProcess {
 public:
  explicit StoppedProcess(int pid) : pid_(pid) { EXPECT_EQ(kill(pid_, SIGSTOP), 0) << "could not stop " << pid_; }
  ~StoppedProcess() { GoOn(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;
  void GoOn() {
    if (pid_ > 0) {
      EXPECT_EQ(kill(pid_, SIGCONT), 0);
    }
    pid_ = 0;
  }

 private:
  int pid_;
};

struct StopCase {
  const char* what;
  bool mid_insert;  // stopped in the desk's insert, its table locked; else between two actions
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }
};

class DeskOfAStoppedServerProcess : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, Clients({"Alfa"}));
  }

  // The program's settings, with a shorter deadline on an answer, so that the test
  // waits two seconds instead of ten: the rule is the same.
  static server::ConnectionSettings Impatient(const testing_support::TestDatabase& db) {
    server::ConnectionSettings settings = db.settings();
    settings.deadlines.answer = std::chrono::seconds(2);
    return settings;
  }

  testing_support::TestDatabase db_;
  testing_support::InMemoryFileSystem folder_;
  server::ServerStore desk_{Impatient(db_), folder_};
};

TEST_P(DeskOfAStoppedServerProcess, IsToldTheServerDoesNotAnswerAndWorksOnceItGoesOn) {
  PgSession watcher(db_.owner_conninfo());
  // The desk's connection, made by an action that works.
  store::Records records;
  ASSERT_TRUE(desk_.ReadAll(storage::ClienteLayout(), &records).ok());
  const std::string backend = watcher.Value(
      "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND application_name = 'quelvaro'");
  ASSERT_FALSE(backend.empty()) << watcher.error();

  store::Outcome refused;
  if (GetParam().mid_insert) {
    ActionTrap trap(db_, "clientes", ActionTrap::When::kOnInsert);
    trap.Set();
    auto appended =
        std::async(std::launch::async, [&] { return desk_.Append(storage::ClienteLayout(), Client("Zulu")).outcome; });
    ASSERT_EQ(std::to_string(trap.WaitForCatch()), backend);
    StoppedProcess stopped(std::stoi(backend));
    trap.Release();
    refused = appended.get();
  } else {
    StoppedProcess stopped(std::stoi(backend));
    refused = desk_.Append(storage::ClienteLayout(), Client("Zulu")).outcome;
  }
  EXPECT_TRUE(refused.no_answer()) << refused.ToString();
  EXPECT_EQ(messages::Message(refused),
            "No se pudieron guardar los datos en el servidor \"" + desk_.server() +
                "\": el servidor no respondió en 2 segundos. Compruebe que el servidor y la red funcionan y vuelva a "
                "intentarlo: el programa se conectará de nuevo.");

  // Going on again, the server's process finds its desk gone and ends, with whatever it held.
  ASSERT_TRUE(watcher.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + backend + ")"));
  EXPECT_EQ(testing_support::Exported(db_), Clients({"Alfa"}));
  const store::Outcome appended = desk_.Append(storage::ClienteLayout(), Client("Zulu")).outcome;
  EXPECT_TRUE(appended.ok()) << messages::Message(appended);
  EXPECT_EQ(testing_support::Exported(db_), Clients({"Alfa", "Zulu"}));
}

const StopCase kStops[] = {
    {"between two actions", false},
    {"in the desk's insert", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeskOfAStoppedServerProcess, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server_testing
