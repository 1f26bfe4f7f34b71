#pragma once
// Holds a desk's action in the middle of its transaction, for as long as a test wants:
// a trigger of the test's own on one table waits, while the trap is set, for an
// advisory lock that the trap's own connection holds. The desk is caught with its
// first rows written and its tables locked (kOnInsert: in its first insert into the
// table; kAtCommit: in its COMMIT, which runs the deferred trigger before it commits),
// so that a test can do to it what it wants at that very point, whatever the machine's
// speed. The trigger lifts the desk's lock time limit; its statement time limit (8 s,
// the program's) and the program's own deadline on an answer (10 s) still stand.

#include <string>

#include "support/pg_session.h"
#include "support/test_database.h"

namespace server_testing {

class ActionTrap {
 public:
  enum class When { kOnInsert, kAtCommit };

  ActionTrap(const testing_support::TestDatabase& db, const std::string& table, When when);

  // From now on a desk that writes into the table waits there.
  void Set();
  // Waits until a desk is caught; the pid of its server process (0, with a test
  // failure, when none came).
  int WaitForCatch();
  // Lets the desk go on (and those that come after it).
  void Release();

 private:
  testing_support::PgSession session_;
};

}  // namespace server_testing
