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

}  // namespace

ActionTrap::ActionTrap(const testing_support::TestDatabase& db, const std::string& table, When when)
    : session_(db.owner_conninfo()) {
  EXPECT_TRUE(session_.connected()) << session_.error();
  const std::string trigger = when == When::kOnInsert
                                  ? "CREATE TRIGGER prueba_trampa AFTER INSERT ON " + table
                                  : "CREATE CONSTRAINT TRIGGER prueba_trampa AFTER INSERT ON " + table +
                                        " DEFERRABLE INITIALLY DEFERRED";
  EXPECT_TRUE(session_.Exec(std::string("CREATE OR REPLACE FUNCTION prueba_trampa() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                        "BEGIN "
                                        "  IF NOT pg_try_advisory_xact_lock_shared(") +
                            kKey +
                            ") THEN "
                            "    PERFORM set_config('lock_timeout', '0', true); "
                            "    PERFORM pg_advisory_xact_lock_shared(" +
                            kKey +
                            "); "
                            "  END IF; "
                            "  RETURN NULL; "
                            "END $$; " +
                            trigger + " FOR EACH ROW EXECUTE FUNCTION prueba_trampa()"))
      << session_.error();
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
