// What a desk's settings give libpq is taken as it is written: a database name that reads
// like a connection string is the name of a database, never more settings (libpq would
// otherwise take "dbname=... host=..." as a host, a user or a password file of its own).

#include <gtest/gtest.h>

#include "server/connection.h"
#include "support/test_database.h"

namespace server {
namespace {

TEST(ConnectionSettings, ADatabaseNameThatReadsAsAConnectionStringIsOnlyAName) {
  const testing_support::TestDatabase db;
  ConnectionSettings settings = db.settings();
  bool named = false;
  for (auto& [keyword, value] : settings.keywords) {
    if (keyword != "dbname") continue;
    value = "dbname=" + value;
    named = true;
  }
  ASSERT_TRUE(named) << "the test database's settings name no database";
  Connection connection(settings);
  // There is no database of that name: the settings must not lead to the real one.
  EXPECT_FALSE(connection.Open().ok());
  EXPECT_FALSE(connection.connected());
}

}  // namespace
}  // namespace server
