// A desk that stops while it holds the tables that the others must write: killed (its
// connection closes with it) or frozen (its connection stays open, and it sends nothing
// more). While that lasts, the other desks' writes give up after their lock time limit
// with their message and leave nothing; once the server has let the dead desk go (at
// once when its connection closes; after the session limit that the program sets,
// idle_in_transaction_session_timeout, when it is frozen) they work again.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "messages/status_messages.h"
#include "server/connection.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "vaccine_sales.h"

namespace server_testing {
namespace {

using testing_support::DataFiles;
using testing_support::Join;
using testing_support::PgSession;
using testing_support::Record;

const char* kBusyElsewhere = "Otro puesto está guardando datos. Intente otra vez en un momento.";
const char* kHeld = "SELECT FROM cerrojos WHERE tabla IN ('clientes', 'productos') ORDER BY orden FOR UPDATE";

std::vector<uint8_t> Client(const std::string& surname) {
  return Record(storage::ClienteLayout(), {"1", "Ana", surname, "Gato"});
}

DataFiles Data(const std::vector<RecordedSale>& sales, const std::vector<std::vector<uint8_t>>& clients) {
  DataFiles data = DataAfter(sales);
  data["clientes.dat"] = Join(clients);
  return data;
}

// A desk that holds the clients and the products in a transaction it never ends.
class DeadDesk {
 public:
  virtual ~DeadDesk() = default;
  // Takes the tables; the pid of its server process.
  virtual std::string Hold() = 0;
  // Stops as it was going to stop, holding them.
  virtual void Die() = 0;
};

// A desk whose program is killed: the system closes its connection.
class KilledDesk final : public DeadDesk {
 public:
  explicit KilledDesk(const testing_support::TestDatabase& db) : session_(db.conninfo()) {}
  std::string Hold() override {
    EXPECT_TRUE(session_.Exec(std::string("BEGIN; ") + kHeld)) << session_.error();
    return session_.Value("SELECT pg_backend_pid()");
  }
  void Die() override { session_.Cut(); }

 private:
  PgSession session_;
};

// A desk that freezes (its machine hangs, its network goes) with the program's own
// connection and session limits: its connection stays open and says nothing. Until it
// dies it waits in a statement of its own, so that the server's limit on an idle
// transaction starts when the test says, not before.
class FrozenDesk final : public DeadDesk {
 public:
  explicit FrozenDesk(const testing_support::TestDatabase& db) : connection_(Patient(db)), gate_(db.owner_conninfo()) {}
  ~FrozenDesk() override {
    if (waiting_.valid()) waiting_.wait();
  }
  std::string Hold() override {
    EXPECT_TRUE(gate_.Exec("SELECT pg_advisory_lock(91)")) << gate_.error();
    EXPECT_TRUE(connection_.Open().ok());
    server::Result pid;
    EXPECT_TRUE(connection_.Run("SELECT pg_backend_pid()", {}, server::Format::kText, &pid).ok());
    EXPECT_TRUE(
        connection_
            .Run(std::string("BEGIN; ") + kHeld + "; SET LOCAL lock_timeout = 0; SET LOCAL statement_timeout = 0")
            .ok());
    waiting_ = std::async(std::launch::async, [this] { return connection_.Run("SELECT pg_advisory_lock(91)"); });
    const std::string backend = pid.text(0, 0);
    EXPECT_TRUE(gate_.WaitUntil("EXISTS (SELECT FROM pg_locks WHERE pid = " + backend + " AND NOT granted)"));
    return backend;
  }
  void Die() override {
    EXPECT_TRUE(gate_.Exec("SELECT pg_advisory_unlock(91)")) << gate_.error();
    const store::Outcome waited = waiting_.get();
    EXPECT_TRUE(waited.ok()) << messages::Message(waited);
    // From here on the desk sends nothing: its transaction stays open on the server.
  }

 private:
  server::Connection connection_;
  PgSession gate_;
  std::future<store::Outcome> waiting_;

  // Its statement that waits for the test lasts as long as the test takes: the
  // program's deadline on an answer is not what this test is about.
  static server::ConnectionSettings Patient(const testing_support::TestDatabase& db) {
    server::ConnectionSettings settings = db.settings();
    settings.deadlines.answer = std::chrono::minutes(10);
    return settings;
  }
};

struct DeathCase {
  const char* what;
  std::function<std::unique_ptr<DeadDesk>(const testing_support::TestDatabase& db)> make;
  friend void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.what; }
};

const DeathCase kDeaths[] = {
    {"killed", [](const testing_support::TestDatabase& db) { return std::make_unique<KilledDesk>(db); }},
    {"frozen", [](const testing_support::TestDatabase& db) { return std::make_unique<FrozenDesk>(db); }},
};

class DeskDiesHoldingALock : public ::testing::TestWithParam<DeathCase> {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, Data({}, {Client("Alfa")}));
  }

  testing_support::TestDatabase db_;
  testing_support::InMemoryFileSystem seller_folder_;
  testing_support::InMemoryFileSystem clerk_folder_;
  server::ServerStore seller_{db_.settings(), seller_folder_};
  server::ServerStore clerk_{db_.settings(), clerk_folder_};
};

TEST_P(DeskDiesHoldingALock, TheOthersAreToldToWaitThenWorkOnceTheServerLetsItGo) {
  std::unique_ptr<DeadDesk> dead = GetParam().make(db_);
  const std::string backend = dead->Hold();
  ASSERT_FALSE(backend.empty());

  // Two desks at once, each waiting its lock time limit.
  auto sale = std::async(std::launch::async, [&] { return seller_.RecordSale(VaccineSale("2", "A", 2)); });
  auto added =
      std::async(std::launch::async, [&] { return clerk_.Append(storage::ClienteLayout(), Client("Zulu")).outcome; });
  const store::SaleResult refused_sale = sale.get();
  const store::Outcome refused_client = added.get();
  EXPECT_EQ(messages::Message(refused_sale.status), kBusyElsewhere);
  EXPECT_TRUE(refused_sale.restored);
  EXPECT_EQ(messages::Message(refused_client), kBusyElsewhere);
  PgSession watcher(db_.owner_conninfo());
  ASSERT_EQ(watcher.Value("SELECT count(*) FROM pg_stat_activity WHERE pid = " + backend), "1")
      << "the dead desk was let go before the others tried";

  dead->Die();
  // The server notices: at once for a closed connection; for a frozen one once its
  // transaction has been idle for the program's limit.
  ASSERT_TRUE(watcher.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + backend + ")"));
  EXPECT_EQ(testing_support::Exported(db_), Data({}, {Client("Alfa")}));
  const store::SaleResult sold = seller_.RecordSale(VaccineSale("2", "A", 2));
  EXPECT_TRUE(sold.status.ok()) << messages::Message(sold.status);
  const store::Outcome appended = clerk_.Append(storage::ClienteLayout(), Client("Zulu")).outcome;
  EXPECT_TRUE(appended.ok()) << messages::Message(appended);
  EXPECT_EQ(testing_support::Exported(db_), Data({{"2", "A", 2}}, {Client("Alfa"), Client("Zulu")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskDiesHoldingALock, ::testing::ValuesIn(kDeaths),
                         [](const ::testing::TestParamInfo<DeathCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

}  // namespace
}  // namespace server_testing
