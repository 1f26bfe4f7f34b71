#include "action_trap.h"

#include <gtest/gtest.h>

#include <atomic>

namespace server_testing {
namespace {

// Each trap of a test its own lock, so that one can be set before another is let go.
std::string NewKey() {
  static std::atomic<int> made{0};
  return std::to_string(4217 + made++);
}

// The server process that waits for the trap's lock in this database.
std::string Caught(const std::string& key) {
  return "SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND objid = " + key +
         " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
}

// Waits while the trap is set, for as long as it is set.
std::string Wait(const std::string& key) {
  return "IF NOT pg_try_advisory_xact_lock_shared(" + key +
         ") THEN "
         "  PERFORM set_config('lock_timeout', '0', true); "
         "  PERFORM pg_advisory_xact_lock_shared(" +
         key + "); END IF; ";
}

// What catches the desk: a trigger, or a policy on the rows it reads.
std::string Catcher(const std::string& table, ActionTrap::When when, const std::string& only, const std::string& key) {
  using When = ActionTrap::When;
  const std::string name = "prueba_trampa_" + key;
  const bool reads = when == When::kOnRead || when == When::kOnReadWhileWriting;
  const std::string skip = only.empty() ? ""
                                        : "IF current_setting('application_name') <> '" + only + "' THEN RETURN " +
                                              (reads ? "true" : "NULL") + "; END IF; ";
  if (reads) {
    // A reading snapshot, or the reads of a writing transaction, not both.
    const std::string which = std::string("IF current_setting('transaction_read_only') ") +
                              (when == When::kOnRead ? "<>" : "=") + " 'on' THEN RETURN true; END IF; ";
    return "CREATE FUNCTION " + name + "() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN " + skip + which + Wait(key) +
           "RETURN true; END $$; "
           "ALTER TABLE " +
           table +
           " ENABLE ROW LEVEL SECURITY; "
           "CREATE POLICY " +
           name + " ON " + table + " USING (" + name + "()) WITH CHECK (true)";
  }
  const std::string trigger = when == When::kAtCommit ? "CREATE CONSTRAINT TRIGGER " + name + " AFTER INSERT ON " +
                                                            table + " DEFERRABLE INITIALLY DEFERRED"
                              : when == When::kOnUpdate ? "CREATE TRIGGER " + name + " AFTER UPDATE ON " + table
                                                        : "CREATE TRIGGER " + name + " AFTER INSERT ON " + table;
  return "CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + skip + Wait(key) +
         "RETURN NULL; END $$; " + trigger + " FOR EACH ROW EXECUTE FUNCTION " + name + "()";
}

}  // namespace

ActionTrap::ActionTrap(const testing_support::TestDatabase& db, const std::string& table, When when,
                       const std::string& only)
    : session_(db.owner_conninfo()), key_(NewKey()) {
  EXPECT_TRUE(session_.connected()) << session_.error();
  EXPECT_TRUE(session_.Exec(Catcher(table, when, only, key_))) << session_.error();
}

void ActionTrap::Set() { EXPECT_TRUE(session_.Exec("SELECT pg_advisory_lock(" + key_ + ")")) << session_.error(); }

int ActionTrap::WaitForCatch() {
  if (!session_.WaitUntil("EXISTS (" + Caught(key_) + ")")) {
    ADD_FAILURE() << "no desk came into the trap";
    return 0;
  }
  return std::stoi(session_.Value(Caught(key_)));
}

void ActionTrap::Release() {
  EXPECT_TRUE(session_.Exec("SELECT pg_advisory_unlock(" + key_ + ")")) << session_.error();
}

}  // namespace server_testing
