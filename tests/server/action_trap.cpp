#include "action_trap.h"

#include <gtest/gtest.h>

namespace server_testing {
namespace {

constexpr const char* kKey = "4217";

// The server process that waits for the trap's lock in this database.
std::string Caught() {
  return std::string("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND objid = ") + kKey +
         " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
}

// Waits while the trap is set, for as long as it is set.
std::string Wait() {
  return std::string("IF NOT pg_try_advisory_xact_lock_shared(") + kKey +
         ") THEN "
         "  PERFORM set_config('lock_timeout', '0', true); "
         "  PERFORM pg_advisory_xact_lock_shared(" +
         kKey + "); END IF; ";
}

// What catches the desk: a trigger, or a policy on the rows it reads.
std::string Catcher(const std::string& table, ActionTrap::When when, const std::string& only) {
  using When = ActionTrap::When;
  const bool reads = when == When::kOnRead || when == When::kOnReadWhileWriting;
  const std::string skip = only.empty() ? "" : "IF current_setting('application_name') <> '" + only + "' THEN RETURN " +
                                                   (reads ? "true" : "NULL") + "; END IF; ";
  if (reads) {
    // A reading snapshot, or the reads of a writing transaction, not both.
    const std::string which = std::string("IF current_setting('transaction_read_only') ") +
                              (when == When::kOnRead ? "<>" : "=") + " 'on' THEN RETURN true; END IF; ";
    return "CREATE FUNCTION prueba_trampa() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN " + skip + which + Wait() +
           "RETURN true; END $$; "
           "ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY; "
           "CREATE POLICY prueba_trampa ON " + table + " USING (prueba_trampa()) WITH CHECK (true)";
  }
  const std::string trigger =
      when == When::kAtCommit ? "CREATE CONSTRAINT TRIGGER prueba_trampa AFTER INSERT ON " + table +
                                    " DEFERRABLE INITIALLY DEFERRED"
      : when == When::kOnUpdate ? "CREATE TRIGGER prueba_trampa AFTER UPDATE ON " + table
                                : "CREATE TRIGGER prueba_trampa AFTER INSERT ON " + table;
  return "CREATE FUNCTION prueba_trampa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + skip + Wait() +
         "RETURN NULL; END $$; " + trigger + " FOR EACH ROW EXECUTE FUNCTION prueba_trampa()";
}

}  // namespace

ActionTrap::ActionTrap(const testing_support::TestDatabase& db, const std::string& table, When when,
                       const std::string& only)
    : session_(db.owner_conninfo()) {
  EXPECT_TRUE(session_.connected()) << session_.error();
  EXPECT_TRUE(session_.Exec(Catcher(table, when, only))) << session_.error();
}

void ActionTrap::Set() {
  EXPECT_TRUE(session_.Exec(std::string("SELECT pg_advisory_lock(") + kKey + ")")) << session_.error();
}

int ActionTrap::WaitForCatch() {
  if (!session_.WaitUntil("EXISTS (" + Caught() + ")")) {
    ADD_FAILURE() << "no desk came into the trap";
    return 0;
  }
  return std::stoi(session_.Value(Caught()));
}

void ActionTrap::Release() {
  EXPECT_TRUE(session_.Exec(std::string("SELECT pg_advisory_unlock(") + kKey + ")")) << session_.error();
}

}  // namespace server_testing
