// The server stopped dead (pg_ctl stop -m immediate) while desks sell, one of them
// caught in the middle of its sale (its sale written, its first line on the way) and the
// others waiting for the tables; then started again. Every sale that a desk was told
// was recorded is there, with its number; the one under way is not there at all (no
// sale, no line, no stock taken off); every desk was told of the failure with the
// server's name; and each desk's next sale after the restart works, a desk that was
// idle all along included. On a cluster of the test's own (own_cluster.h), crash-safe
// as a real server is.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "action_trap.h"
#include "messages/status_messages.h"
#include "server/server_store.h"
#include "storage/numbers.h"
#include "support/in_memory_file_system.h"
#include "support/own_cluster.h"
#include "support/pg_session.h"
#include "vaccine_sales.h"

namespace server_testing {
namespace {

constexpr int kSellers = 4;
constexpr int kSalesBeforeTheStop = 12;

// What one selling desk was told.
struct Till {
  std::vector<RecordedSale> recorded;
  int busy = 0;
  store::SaleResult last_failure;  // the failure that stopped it
};

// Sells until a sale fails otherwise than with the tables busy.
void Sell(server::ServerStore& desk, int number, Till* till) {
  std::mt19937 random(static_cast<unsigned>(number));
  for (int sale = 1;; ++sale) {
    storage::RegistroVenta last;
    const store::Outcome read = desk.LastSale(&last);
    if (!read.ok()) {
      till->last_failure = store::SaleResult::Failed(read, true);
      return;
    }
    const std::string shown = storage::FormatNumber(storage::ParseNumber(last.NumFactura.Text()) + 1);
    const std::string tag = "d" + std::to_string(number) + "s" + std::to_string(sale);
    const int quantity = std::uniform_int_distribution<int>(1, 3)(random);
    const store::SaleResult result = desk.RecordSale(VaccineSale(shown, tag, quantity));
    if (result.status.ok()) {
      till->recorded.push_back({result.renumbered_as.empty() ? shown : result.renumbered_as, tag, quantity});
    } else if (messages::Message(result.status) ==
               "Otro puesto está guardando datos. Intente otra vez en un momento.") {
      ++till->busy;
    } else {
      till->last_failure = result;
      return;
    }
  }
}

TEST(ServerStoppedDead, LeavesEverySaleToldRecordedAndNoneHalfThereAndTheNextSaleWorks) {
  testing_support::OwnCluster cluster;
  ASSERT_TRUE(cluster.started());
  testing_support::TestDatabase db(testing_support::TestDatabase::Made::kPrepared, cluster.folder());
  ASSERT_FALSE(db.name().empty());
  testing_support::Import(db, DataBefore());
  ActionTrap trap(db, "detalleventas", ActionTrap::When::kOnInsert);

  // Each desk with a folder of its own.
  std::vector<testing_support::InMemoryFileSystem> folders(kSellers + 1);
  std::vector<std::unique_ptr<server::ServerStore>> desks;
  for (int k = 0; k <= kSellers; ++k) {
    desks.push_back(std::make_unique<server::ServerStore>(db.settings(), folders[static_cast<size_t>(k)]));
  }
  server::ServerStore& idle = *desks.back();
  storage::RegistroVenta last;
  ASSERT_TRUE(idle.LastSale(&last).ok());  // connected, then idle until after the restart

  std::vector<Till> tills(kSellers);
  std::vector<std::thread> sellers;
  for (int k = 0; k < kSellers; ++k) sellers.emplace_back(Sell, std::ref(*desks[k]), k, &tills[k]);
  {
    testing_support::PgSession watcher(db.owner_conninfo());
    EXPECT_TRUE(watcher.WaitUntil("(SELECT count(*) FROM ventas) > " + std::to_string(kSalesBeforeTheStop)));
  }
  trap.Set();
  EXPECT_NE(trap.WaitForCatch(), 0);
  EXPECT_TRUE(cluster.StopDead());
  for (std::thread& seller : sellers) seller.join();

  std::vector<RecordedSale> recorded;
  for (int k = 0; k < kSellers; ++k) {
    const store::SaleResult& failure = tills[k].last_failure;
    EXPECT_FALSE(failure.status.ok());
    // Caught mid-sale or waiting for the tables: never at a COMMIT.
    EXPECT_FALSE(failure.status.outcome_unknown()) << messages::Message(failure.status);
    EXPECT_TRUE(failure.restored);
    EXPECT_NE(messages::Message(failure.status).find("\"" + desks[k]->server() + "\""), std::string::npos)
        << messages::Message(failure.status);
    recorded.insert(recorded.end(), tills[k].recorded.begin(), tills[k].recorded.end());
  }
  ASSERT_TRUE(cluster.Restart());

  std::sort(recorded.begin(), recorded.end(), [](const RecordedSale& a, const RecordedSale& b) {
    return storage::ParseNumber(a.invoice) < storage::ParseNumber(b.invoice);
  });
  ASSERT_GE(recorded.size(), static_cast<size_t>(kSalesBeforeTheStop));
  EXPECT_EQ(testing_support::Exported(db), DataAfter(recorded)) << recorded.size() << " sales told recorded";

  // The next sale of every desk works, the idle one's first.
  for (int k = kSellers; k >= 0; --k) {
    const std::string next = std::to_string(recorded.size() + 2);
    const std::string tag = "n" + std::to_string(k);
    const store::SaleResult result = desks[k]->RecordSale(VaccineSale(next, tag, 1));
    EXPECT_TRUE(result.status.ok()) << "desk " << k << ": " << messages::Message(result.status);
    EXPECT_EQ(result.renumbered_as, "");
    recorded.push_back({next, tag, 1});
  }
  EXPECT_EQ(testing_support::Exported(db), DataAfter(recorded));
}

}  // namespace
}  // namespace server_testing
