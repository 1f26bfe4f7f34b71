// The answer to a sale's COMMIT lost on the way back to the desk (a proxy cuts the
// connection there, commit_cutting_proxy.h): the desk asks the server, by the id that
// the sale carries, whether the sale is there, and tells what the server says; while it
// cannot know, the sale stays written down in the desk's folder, across a restart too,
// and no sale is recorded; once it knows, it says what became of that sale and goes on,
// and the same sale tried again is recorded once at most. The data are whole whichever
// way it went.

#include <gtest/gtest.h>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/commit_cutting_proxy.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/unknown_sale_cases.h"
#include "vaccine_sales.h"

namespace server_testing {
namespace {

using testing_support::CommitCuttingProxy;
using testing_support::DataFiles;
using testing_support::TestDatabase;
using Commit = CommitCuttingProxy::Commit;

class LostCommitAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, DataBefore());
    ASSERT_FALSE(proxy_.dir().empty());
    Start();
  }

  // The desk's program starts (again) on its folder; it is connected, as it is once its
  // window has been shown.
  void Start() {
    desk_.reset();
    desk_ = std::make_unique<server::ServerStore>(proxy_.SettingsFor(db_), folder_);
    storage::RegistroVenta last;
    const store::Outcome status = desk_->LastSale(&last);
    ASSERT_TRUE(status.ok()) << messages::Message(status);
  }

  // The message names the server that the desk uses.
  void ExpectNamesTheServer(const store::Outcome& status) {
    EXPECT_NE(messages::Message(status).find("\"" + desk_->server() + "\""), std::string::npos)
        << messages::Message(status);
  }
  DataFiles Data() { return testing_support::Exported(db_); }
  // Whether the desk's folder keeps the record of a sale whose outcome it does not know.
  bool Pending() { return folder_.contents().count(server::kPendingSaleFile) == 1; }
  store::UnknownSale Recover() {
    store::Recovery found;
    EXPECT_TRUE(desk_->Recover(&found).ok());
    return found.sale;
  }

  TestDatabase db_;
  CommitCuttingProxy proxy_{db_};
  testing_support::InMemoryFileSystem folder_;
  std::unique_ptr<server::ServerStore> desk_;
};

using Outcome = store::UnknownSale::Outcome;
using Unknown = store::SaleResult::Unknown;

// The server answers again at once: the desk has asked, and knows.
class LostAnswerAsked : public LostCommitAnswer, public ::testing::WithParamInterface<Commit> {};

TEST_P(LostAnswerAsked, TheDeskAsksAtOnceAndSaysWhatTheServerHolds) {
  const bool committed = GetParam() == Commit::kReachesServer;
  proxy_.CutAtNextSaleCommit(GetParam());
  const store::SaleResult a = desk_->RecordSale(VaccineSale("2", "A", 2));
  ASSERT_TRUE(proxy_.cut()) << "the sale's COMMIT never came";
  EXPECT_FALSE(Pending());
  if (committed) {
    EXPECT_TRUE(a.status.ok()) << messages::Message(a.status);
    EXPECT_TRUE(a.recorded_after_lost_answer);
    EXPECT_EQ(a.renumbered_as, "");
    EXPECT_EQ(Data(), DataAfter({{"2", "A", 2}}));
    return;
  }
  // Not there: a plain failure, and the sale can be made again.
  EXPECT_FALSE(a.status.ok());
  EXPECT_FALSE(a.status.outcome_unknown()) << messages::Message(a.status);
  EXPECT_TRUE(a.restored);
  ExpectNamesTheServer(a.status);
  EXPECT_EQ(Data(), DataBefore());
  const store::SaleResult again = desk_->RecordSale(VaccineSale("2", "A", 2));
  EXPECT_TRUE(again.status.ok()) << messages::Message(again.status);
  EXPECT_EQ(again.earlier.outcome, Outcome::kNone);
  EXPECT_EQ(Data(), DataAfter({{"2", "A", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LostAnswerAsked, ::testing::Values(Commit::kReachesServer, Commit::kLost),
                         [](const ::testing::TestParamInfo<Commit>& p) {
                           return p.param == Commit::kReachesServer ? "committed" : "not_committed";
                         });

// The server cannot be reached after the lost answer: the sale's outcome stays unknown,
// on disk in the desk's folder, and nothing else is recorded until the server says.
// What comes next: the same sale tried again, another sale, or the program closed and
// opened again.
using Next = testing_support::NextAfterUnknown;

class LostAnswerUnknown : public LostCommitAnswer,
                          public ::testing::WithParamInterface<testing_support::UnknownSaleCase> {};

TEST_P(LostAnswerUnknown, IsSettledFirstAndNoSaleIsRecordedTwice) {
  const testing_support::UnknownSaleCase& c = GetParam();
  const bool committed = c.commit == Commit::kReachesServer;
  const DataFiles first = committed ? DataAfter({{"2", "A", 2}}) : DataBefore();
  // Only the connection that the desk has now gets through.
  proxy_.Refuse(true);
  proxy_.CutAtNextSaleCommit(c.commit);
  const store::SaleResult a = desk_->RecordSale(VaccineSale("2", "A", 2));
  ASSERT_TRUE(proxy_.cut()) << "the sale's COMMIT never came";
  EXPECT_TRUE(a.status.outcome_unknown()) << messages::Message(a.status);
  EXPECT_EQ(a.unknown, Unknown::kThisSale);
  EXPECT_EQ(a.unknown_invoice, "2");
  ExpectNamesTheServer(a.status);
  EXPECT_TRUE(Pending());

  // While the server cannot tell, neither this sale nor another is recorded; each says
  // which sale it waits for.
  for (const bool same : {true, false}) {
    const store::SaleResult refused = desk_->RecordSale(VaccineSale("2", same ? "A" : "B", same ? 2 : 3));
    EXPECT_TRUE(refused.status.outcome_unknown()) << messages::Message(refused.status);
    EXPECT_EQ(refused.unknown, same ? Unknown::kThisSaleStill : Unknown::kEarlierSale);
    EXPECT_EQ(refused.unknown_invoice, "2");
    EXPECT_EQ(refused.earlier.outcome, Outcome::kStillUnknown);
    EXPECT_TRUE(refused.earlier.why.unreachable()) << messages::Message(refused.earlier.why);
  }
  EXPECT_EQ(Recover().outcome, Outcome::kStillUnknown);
  EXPECT_EQ(Data(), first);
  EXPECT_TRUE(Pending());

  proxy_.Refuse(false);
  switch (c.next) {
    case Next::kSameSaleAgain: {
      // Told first by the action's gate, then the sale: recorded once, whichever way.
      const store::UnknownSale told = Recover();
      EXPECT_EQ(told.outcome, committed ? Outcome::kRecorded : Outcome::kNotRecorded);
      EXPECT_EQ(told.invoice, "2");
      const store::SaleResult again = desk_->RecordSale(VaccineSale("2", "A", 2));
      ASSERT_TRUE(again.status.ok()) << messages::Message(again.status);
      EXPECT_EQ(again.already_recorded_as, committed ? "2" : "");
      EXPECT_EQ(again.recorded_after_not_recorded, !committed);
      EXPECT_EQ(again.renumbered_as, "");
      EXPECT_EQ(Data(), DataAfter({{"2", "A", 2}}));
      break;
    }
    case Next::kAnotherSale: {
      // Asked by the sale itself, where no gate asked first.
      const store::SaleResult b = desk_->RecordSale(VaccineSale("2", "B", 3));
      ASSERT_TRUE(b.status.ok()) << messages::Message(b.status);
      EXPECT_EQ(b.earlier.outcome, committed ? Outcome::kRecorded : Outcome::kNotRecorded);
      EXPECT_EQ(b.earlier.invoice, "2");
      EXPECT_EQ(b.already_recorded_as, "");
      EXPECT_EQ(b.renumbered_as, committed ? "3" : "");
      std::vector<RecordedSale> both = {{"2", "B", 3}};
      if (committed) both = {{"2", "A", 2}, {"3", "B", 3}};
      EXPECT_EQ(Data(), DataAfter(both));
      break;
    }
    case Next::kRestart: {
      // The record is on disk: the program started again asks first, and says.
      ASSERT_NO_FATAL_FAILURE(Start());
      EXPECT_TRUE(Pending());
      const store::UnknownSale told = Recover();
      EXPECT_EQ(told.outcome, committed ? Outcome::kRecorded : Outcome::kNotRecorded);
      EXPECT_EQ(told.invoice, "2");
      EXPECT_EQ(Recover().outcome, Outcome::kNone);
      EXPECT_EQ(Data(), first);
      break;
    }
  }
  EXPECT_FALSE(Pending());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostAnswerUnknown, ::testing::ValuesIn(testing_support::kUnknownSaleCases),
                         [](const ::testing::TestParamInfo<testing_support::UnknownSaleCase>& p) {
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
  EXPECT_EQ(b.earlier.outcome, Outcome::kRecorded);
  EXPECT_EQ(b.earlier.invoice, "2");
  EXPECT_EQ(b.renumbered_as, "3");
  EXPECT_EQ(Data(), DataAfter({{"2", "A", 2}, {"3", "B", 3}}));
}

}  // namespace
}  // namespace server_testing
