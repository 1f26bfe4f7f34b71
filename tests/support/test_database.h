#pragma once
// A database of its own for one test, copied from the template of the test cluster
// (tests/e2e/pg_cluster.py: prepared by `quelvaro-datos preparar`, so it holds the
// program's tables and no data), and dropped when the test ends. Its desks connect as
// the desks' role of the schema (server/schema.h), with a desk's rights and no more.
//
// CTest starts the cluster before the tests that need it (the fixture pgcluster) and
// names its folder in QUELVARO_PG_CLUSTER. Without a running cluster the test fails,
// saying so: it is never skipped.

#include <string>

#include "server/connection.h"

namespace testing_support {

class TestDatabase {
 public:
  enum class Made {
    kPrepared,  // the program's tables, empty: a copy of the cluster's template
    kEmpty,     // nothing at all, as a new database on a server is
  };

  // Makes the database. When it cannot, throws std::runtime_error with the reason, which
  // fails the test there (GoogleTest reports it as the test's failure).
  explicit TestDatabase(Made made = Made::kPrepared);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }
  // "host=... port=... user=... dbname=...": what a desk's quelvaro.servidor holds.
  const std::string& conninfo() const { return conninfo_; }
  // The settings as the program takes them from a quelvaro.servidor that holds conninfo().
  server::ConnectionSettings settings() const;
  // The same as the database's owner, who prepares it; and its settings.
  const std::string& owner_conninfo() const { return owner_conninfo_; }
  server::ConnectionSettings owner_settings() const;
  // The connection string of another role of the cluster (the reports' role).
  std::string ConninfoAs(const std::string& role) const { return server_ + " user=" + role + " dbname=" + name_; }

 private:
  // The reason it could not make the database; empty when it did.
  std::string Create(Made made);

  std::string name_;
  std::string conninfo_;
  std::string owner_conninfo_;
  std::string server_;  // "host=... port=...", without the user and the database
  std::string owner_;   // the cluster's superuser
};

}  // namespace testing_support
