// A desk's connection ended by the server (pg_terminate_backend, as an administrator or
// a server shutting down does it): while the desk is idle, or in the middle of a sale
// or of a catalog write. An action that was under way fails with a message that names
// the server and gives the server's reason, and leaves nothing of itself; the desk's
// next action connects again and works.

#include <gtest/gtest.h>

#include <future>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "storage/records.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "vaccine_sales.h"

namespace server_testing {
namespace {

using testing_support::DataFiles;
using testing_support::Join;
using testing_support::Record;

std::vector<uint8_t> Client(const std::string& surname) {
  return Record(storage::ClienteLayout(), {"1", "Ana", surname, "Gato"});
}

// A desk's action of a kind, and what it leaves on the server when it goes through.
struct Action {
  const char* what;
  const char* table;  // where the trap catches it
  std::function<store::Outcome(server::ServerStore& desk)> act;
  std::function<DataFiles()> done;
};

// The sales' files after these sales, and a client or two.
DataFiles Data(const std::vector<RecordedSale>& sales, const std::vector<std::vector<uint8_t>>& clients) {
  DataFiles data = DataAfter(sales);
  data["clientes.dat"] = Join(clients);
  return data;
}

DataFiles Before() { return Data({}, {Client("Alfa")}); }

const Action kSale = {"sale", "detalleventas",
                      [](server::ServerStore& desk) { return desk.RecordSale(VaccineSale("2", "A", 2)).status; },
                      [] {
                        return Data({{"2", "A", 2}}, {Client("Alfa")});
                      }};
const Action kAppend = {
    "client added", "clientes",
    [](server::ServerStore& desk) { return desk.Append(storage::ClienteLayout(), Client("Zulu")).outcome; },
    [] {
      return Data({}, {Client("Alfa"), Client("Zulu")});
    }};

struct TerminationCase {
  const char* what;
  const Action* action;
  bool mid_action;  // terminated while the action waits in the trap; otherwise before it, idle
  friend void PrintTo(const TerminationCase& c, std::ostream* os) { *os << c.what; }
};

const TerminationCase kCases[] = {
    {"idle before a sale", &kSale, false},
    {"idle before a client added", &kAppend, false},
    {"mid sale", &kSale, true},
    {"mid client added", &kAppend, true},
};

class TerminatedBackend : public ::testing::TestWithParam<TerminationCase> {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, Before());
    ASSERT_TRUE(admin_.connected()) << admin_.error();
  }

  // The server process of the desk's connection.
  std::string DeskBackend() {
    return admin_.Value("SELECT pid FROM pg_stat_activity WHERE application_name = 'quelvaro' AND datname = '" +
                        db_.name() + "'");
  }
  void Terminate(const std::string& pid) {
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(admin_.Value("SELECT pg_terminate_backend(" + pid + ")"), "t") << admin_.error();
    ASSERT_TRUE(admin_.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + pid + ")"));
  }

  testing_support::TestDatabase db_;
  testing_support::PgSession admin_{db_.owner_conninfo()};
  testing_support::InMemoryFileSystem folder_;
  server::ServerStore desk_{db_.settings(), folder_};
};

TEST_P(TerminatedBackend, TheActionUnderWayFailsSayingWhyAndTheNextConnectsAgain) {
  const TerminationCase& c = GetParam();
  // The desk is connected, as it is once its window has been shown.
  storage::RegistroVenta last;
  ASSERT_TRUE(desk_.LastSale(&last).ok());
  ActionTrap trap(db_, c.action->table, ActionTrap::When::kOnInsert);
  if (!c.mid_action) {
    Terminate(DeskBackend());
    const store::Outcome status = c.action->act(desk_);
    EXPECT_TRUE(status.ok()) << messages::Message(status);
    EXPECT_EQ(testing_support::Exported(db_), c.action->done());
    return;
  }

  trap.Set();
  std::future<store::Outcome> under_way = std::async(std::launch::async, [&] { return c.action->act(desk_); });
  const int caught = trap.WaitForCatch();
  ASSERT_NE(caught, 0);
  Terminate(std::to_string(caught));
  trap.Release();
  const store::Outcome failed = under_way.get();
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed.outcome_unknown()) << messages::Message(failed);
  EXPECT_EQ(messages::Message(failed), "No se pudieron guardar los datos en el servidor \"" + desk_.server() +
                                           "\": terminating connection due to administrator command.");
  EXPECT_EQ(testing_support::Exported(db_), Before());

  const store::Outcome again = c.action->act(desk_);
  EXPECT_TRUE(again.ok()) << messages::Message(again);
  EXPECT_EQ(testing_support::Exported(db_), c.action->done());
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminatedBackend, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TerminationCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server_testing
