#pragma once
// Holds a desk's action in the middle of its transaction, for as long as a test wants:
// a trigger or a row policy of the test's own on one table waits, while the trap is set,
// for an advisory lock that the trap's own connection holds. The desk is caught with
// its first rows written and its tables' turns taken (kOnInsert: in its first insert
// into the table; kOnUpdate: in its first update of a row of it; kAtCommit: in its
// COMMIT, which runs the deferred trigger before it commits), or while it reads the
// table (kOnRead: at the first row that it reads in a read-only snapshot, before any of
// the result travels; kOnReadWhileWriting: the same in a writing transaction, its turns
// taken), so that a test can do to it what it wants at that very point, whatever the
// machine's speed. The trap lifts the desk's lock time limit; its statement time limit
// (8 s, the program's) and the program's own deadline on an answer (10 s) still stand.

#include <string>

#include "support/pg_session.h"
#include "support/test_database.h"

namespace server_testing {

class ActionTrap {
 public:
  enum class When { kOnInsert, kOnUpdate, kAtCommit, kOnRead, kOnReadWhileWriting };

  // With `only`, only the sessions of that application_name are caught (a read trap:
  // every desk reads the table, and the others must go on).
  ActionTrap(const testing_support::TestDatabase& db, const std::string& table, When when,
             const std::string& only = "");

  // From now on a desk that writes into the table (or reads it) waits there. Two traps
  // of one test are set and let go apart: one can be set before the other is let go.
  void Set();
  // Waits until a desk is caught; the pid of its server process (0, with a test
  // failure, when none came).
  int WaitForCatch();
  // Lets the desk go on (and those that come after it).
  void Release();

 private:
  testing_support::PgSession session_;
  std::string key_;  // the advisory lock's, its own among the traps of a test
};

}  // namespace server_testing
