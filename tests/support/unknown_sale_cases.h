#pragma once
// The ways a sale whose COMMIT answer was lost goes on, for the tests of the store and of
// the sales window alike: the COMMIT reached the server or not, and what comes next once
// the server answers again: the same sale tried again, another sale, or the program
// closed and started again first.

#include "support/commit_cutting_proxy.h"

namespace testing_support {

enum class NextAfterUnknown { kSameSaleAgain, kAnotherSale, kRestart };

struct UnknownSaleCase {
  const char* what;
  CommitCuttingProxy::Commit commit;
  NextAfterUnknown next;
  friend void PrintTo(const UnknownSaleCase& c, std::ostream* os) { *os << c.what; }
};

inline constexpr UnknownSaleCase kUnknownSaleCases[] = {
    {"committed, the same sale again", CommitCuttingProxy::Commit::kReachesServer, NextAfterUnknown::kSameSaleAgain},
    {"not committed, the same sale again", CommitCuttingProxy::Commit::kLost, NextAfterUnknown::kSameSaleAgain},
    {"committed, another sale", CommitCuttingProxy::Commit::kReachesServer, NextAfterUnknown::kAnotherSale},
    {"not committed, another sale", CommitCuttingProxy::Commit::kLost, NextAfterUnknown::kAnotherSale},
    {"committed, the program started again", CommitCuttingProxy::Commit::kReachesServer, NextAfterUnknown::kRestart},
    {"not committed, the program started again", CommitCuttingProxy::Commit::kLost, NextAfterUnknown::kRestart},
};

}  // namespace testing_support
