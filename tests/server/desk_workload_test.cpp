// Desks working at once on one database, at random (workload.h): whatever the
// interleaving, the invoice numbers are 1..N without a gap, each desk's sales are on the
// server with the numbers it was told, the stock is exact, and no catalog write was
// lost, written over another desk's record, or refused without a real change
// (workload_checks.h). The seed is printed with every failure;
// QUELVARO_WORKLOAD_SEED=<seed> runs another, QUELVARO_WORKLOAD_ACTIONS=<n> gives each
// desk n actions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "support/pg_session.h"
#include "workload.h"
#include "workload_checks.h"

namespace server_testing::workload {
namespace {

constexpr uint64_t kSeed = 20261222;

uint64_t FromEnvironment(const char* variable, uint64_t otherwise) {
  const char* value = std::getenv(variable);
  return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

struct Size {
  const char* what;
  int desks;
  int actions;  // each desk's
  friend void PrintTo(const Size& size, std::ostream* os) { *os << size.what; }
};

class DeskWorkload : public ::testing::TestWithParam<Size> {};

TEST_P(DeskWorkload, KeepsInvoicesStockAndCatalogsWholeAndEveryDeskToldTheTruth) {
  const uint64_t seed = FromEnvironment("QUELVARO_WORKLOAD_SEED", kSeed);
  const int actions = static_cast<int>(FromEnvironment("QUELVARO_WORKLOAD_ACTIONS", GetParam().actions));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (QUELVARO_WORKLOAD_SEED=" + std::to_string(seed) + " runs it again)");
  testing_support::TestDatabase db;
  ASSERT_FALSE(db.name().empty());
  const testing_support::DataFiles before = Initial();
  testing_support::Import(db, before);
  testing_support::PgSession session(db.owner_conninfo());
  ASSERT_TRUE(Instrument(session)) << session.error();

  std::vector<DeskLog> logs(static_cast<size_t>(GetParam().desks));
  std::vector<std::thread> desks;
  for (int k = 0; k < GetParam().desks; ++k) {
    desks.emplace_back([&, k] { logs[static_cast<size_t>(k)] = RunDesk(db, k, seed, actions); });
  }
  for (std::thread& desk : desks) desk.join();

  const testing_support::DataFiles after = testing_support::Exported(db);
  const std::vector<Change> changes = Changes(session);
  std::cout << GetParam().desks << " desks x " << actions << " actions, seed " << seed << ": " << Summary(logs) << "; "
            << changes.size() << " row changes written down\n";
  for (const Faults& faults :
       {CheckOutcomes(logs), CheckSales(before, after, logs), CheckCatalog(Client(), before, after, logs),
        CheckCatalog(Product(), before, after, logs), CheckConflicts(logs, changes)}) {
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
}

// The strong one, and a small one that shows the same faults sooner.
INSTANTIATE_TEST_SUITE_P(Sizes, DeskWorkload, ::testing::Values(Size{"EightDesks", 8, 400}, Size{"ThreeDesks", 3, 40}),
                         [](const ::testing::TestParamInfo<Size>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace server_testing::workload
