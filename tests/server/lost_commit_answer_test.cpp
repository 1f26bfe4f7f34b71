// The answer to a sale's COMMIT lost on the way back to the desk (a proxy cuts the
// connection there, commit_cutting_proxy.h): the desk asks the server, by the id that
// the sale carries, whether the sale is there, and tells the user what the server
// says; while it cannot know, it says so and records no other sale; once it knows, it
// says what became of that sale and goes on. The data are whole whichever way it went.

#include <gtest/gtest.h>

#include "action_trap.h"
#include "commit_cutting_proxy.h"
#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/pg_session.h"
#include "vaccine_sales.h"

namespace server_testing {
namespace {

using testing_support::DataFiles;
using testing_support::TestDatabase;
using Commit = CommitCuttingProxy::Commit;

// A value of the test database's connection string: the host is the folder of the
// server's socket.
std::string ConninfoValue(const TestDatabase& db, const std::string& keyword) {
  const std::string& conninfo = db.conninfo();
  const size_t value = conninfo.find(keyword + "=") + keyword.size() + 1;
  return conninfo.substr(value, conninfo.find(' ', value) - value);
}

// The same connection string with the proxy's folder for the server's.
server::ConnectionSettings ThroughProxy(const TestDatabase& db, const std::string& proxy_dir) {
  std::string conninfo = db.conninfo();
  const std::string server_dir = ConninfoValue(db, "host");
  conninfo.replace(conninfo.find(server_dir), server_dir.size(), proxy_dir);
  const server::ServerChoice choice = server::SettingsFromText(conninfo);
  EXPECT_EQ(choice.place, server::DataPlace::kServer) << messages::SettingsRefusalText(choice);
  return choice.settings;
}

class LostCommitAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, DataBefore());
    ASSERT_FALSE(proxy_.dir().empty());
    desk_ = std::make_unique<server::ServerStore>(ThroughProxy(db_, proxy_.dir()));
    // The desk is connected, as it is once its window has been shown.
    storage::RegistroVenta last;
    const storage::Status status = desk_->LastSale(&last, false);
    ASSERT_TRUE(status.ok()) << messages::Message(status);
    ASSERT_EQ(last.NumFactura.Trimmed(), "1");
  }

  // The message names the server that the desk uses.
  void ExpectNamesTheServer(const storage::Status& status) {
    EXPECT_NE(messages::Message(status).find("\"" + desk_->server() + "\""), std::string::npos) << messages::Message(status);
  }
  DataFiles Data() { return testing_support::Exported(db_); }

  TestDatabase db_;
  CommitCuttingProxy proxy_{ConninfoValue(db_, "host"), ConninfoValue(db_, "port")};
  std::unique_ptr<server::ServerStore> desk_;
};

struct LostAnswerCase {
  const char* what;
  Commit commit;
  bool server_reachable_after;
  friend void PrintTo(const LostAnswerCase& c, std::ostream* os) { *os << c.what; }
};

const LostAnswerCase kLostAnswerCases[] = {
    {"committed, then asked", Commit::kReachesServer, true},
    {"not committed, then asked", Commit::kLost, true},
    {"committed, server unreachable", Commit::kReachesServer, false},
    {"not committed, server unreachable", Commit::kLost, false},
};

class LostAnswer : public LostCommitAnswer, public ::testing::WithParamInterface<LostAnswerCase> {};

TEST_P(LostAnswer, TheDeskSaysWhatTheServerHoldsAndRecordsNothingElseUntilItKnows) {
  const LostAnswerCase& c = GetParam();
  const bool committed = c.commit == Commit::kReachesServer;
  const DataFiles recorded = DataAfter({{"2", "A", 2}});
  // Only the connection that the desk has now gets through.
  proxy_.Refuse(!c.server_reachable_after);
  proxy_.CutAtNextSaleCommit(c.commit);
  const store::SaleResult a = desk_->RecordSale(VaccineSale("2", "A", 2));
  ASSERT_TRUE(proxy_.cut()) << "the sale's COMMIT never came";

  if (c.server_reachable_after) {
    if (committed) {
      EXPECT_TRUE(a.status.ok()) << messages::Message(a.status);
      EXPECT_TRUE(a.recorded_after_lost_answer);
      EXPECT_EQ(a.renumbered_as, "");
      EXPECT_EQ(Data(), recorded);
    } else {
      // Not there: a plain failure, and the sale can be made again.
      EXPECT_FALSE(a.status.ok());
      EXPECT_FALSE(a.status.outcome_unknown()) << messages::Message(a.status);
      EXPECT_TRUE(a.restored);
      ExpectNamesTheServer(a.status);
      EXPECT_EQ(Data(), DataBefore());
      const store::SaleResult again = desk_->RecordSale(VaccineSale("2", "A", 2));
      EXPECT_TRUE(again.status.ok()) << messages::Message(again.status);
      EXPECT_TRUE(again.earlier_unknown_sale.empty());
      EXPECT_EQ(Data(), recorded);
    }
    return;
  }

  EXPECT_TRUE(a.status.outcome_unknown()) << messages::Message(a.status);
  EXPECT_EQ(a.unknown_invoice, "2");
  ExpectNamesTheServer(a.status);
  // The window still shows invoice 2; the next sale is not recorded while the server
  // cannot say what became of the first.
  const store::SaleResult b_refused = desk_->RecordSale(VaccineSale("2", "B", 3));
  EXPECT_TRUE(b_refused.status.outcome_unknown()) << messages::Message(b_refused.status);
  EXPECT_EQ(b_refused.unknown_invoice, "2");
  EXPECT_TRUE(b_refused.earlier_unknown_sale.empty());
  EXPECT_EQ(Data(), committed ? recorded : DataBefore());

  proxy_.Refuse(false);
  const store::SaleResult b = desk_->RecordSale(VaccineSale("2", "B", 3));
  ASSERT_TRUE(b.status.ok()) << messages::Message(b.status);
  EXPECT_EQ(b.earlier_unknown_sale, "2");
  EXPECT_EQ(b.earlier_recorded, committed);
  EXPECT_EQ(b.renumbered_as, committed ? "3" : "");
  std::vector<RecordedSale> both = {{"2", "B", 3}};
  if (committed) both = {{"2", "A", 2}, {"3", "B", 3}};
  EXPECT_EQ(Data(), DataAfter(both));
}

INSTANTIATE_TEST_SUITE_P(Cases, LostAnswer, ::testing::ValuesIn(kLostAnswerCases),
                         [](const ::testing::TestParamInfo<LostAnswerCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// The server has the COMMIT but has not yet carried it out when the desk asks (here it
// waits in a trigger that runs at commit): "not there" would be wrong a moment later.
// The desk cannot know yet, and says so; once the server has committed, the next sale
// says that the first was recorded.
TEST_F(LostCommitAnswer, ACommitStillUnderWayIsNotTakenForASaleThatIsNotThere) {
  ActionTrap trap(db_, "ventas", ActionTrap::When::kAtCommit);
  trap.Set();
  proxy_.CutAtNextSaleCommit(Commit::kReachesServer);
  const store::SaleResult a = desk_->RecordSale(VaccineSale("2", "A", 2));
  ASSERT_TRUE(proxy_.cut()) << "the sale's COMMIT never came";
  ASSERT_NE(trap.WaitForCatch(), 0);
  EXPECT_TRUE(a.status.outcome_unknown()) << messages::Message(a.status);
  EXPECT_EQ(a.unknown_invoice, "2");
  ExpectNamesTheServer(a.status);

  trap.Release();
  testing_support::PgSession session(db_.owner_conninfo());
  ASSERT_TRUE(session.WaitUntil("(SELECT count(*) FROM ventas) = 2"));
  const store::SaleResult b = desk_->RecordSale(VaccineSale("2", "B", 3));
  ASSERT_TRUE(b.status.ok()) << messages::Message(b.status);
  EXPECT_EQ(b.earlier_unknown_sale, "2");
  EXPECT_TRUE(b.earlier_recorded);
  EXPECT_EQ(b.renumbered_as, "3");
  EXPECT_EQ(Data(), DataAfter({{"2", "A", 2}, {"3", "B", 3}}));
}

}  // namespace
}  // namespace server_testing
