#pragma once
// A database of its own for a benchmark, on the cluster that `make bench` starts
// (tests/e2e/pg_cluster.py, named by QUELVARO_PG_CLUSTER), copied from the cluster's
// template (the program's tables, no data) and dropped at the end. Its desks connect
// with the desks' role, as a practice's do.

#include <string>

#include "server/connection.h"
#include "support/data_files.h"

namespace bench_support {

class ServerDatabase {
 public:
  // Why there is no cluster to measure on (no PostgreSQL, or `make bench` did not start
  // one); empty when there is.
  static std::string Unavailable();

  ServerDatabase();  // aborts, saying why, when Unavailable() says so
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  // What a desk's quelvaro.servidor would make of the database's connection string.
  server::ConnectionSettings settings() const;
  // The same for whoever sets up the practice, who imports (a desk may not say which
  // files exist).
  server::ConnectionSettings owner_settings() const;
  // Brings the data files of the working folder in (quelvaro-datos importar).
  void ImportWorkingFolder() const;

 private:
  std::string cluster_;  // "host=... port=... user=<superuser>", without a database
  std::string desk_;     // the same as the desks' role
  std::string name_;
};

}  // namespace bench_support
