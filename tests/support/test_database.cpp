#include "support/test_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "server/server_settings.h"
#include "support/pg_cluster_record.h"
#include "support/pg_session.h"

namespace testing_support {
namespace {

// Unique among the tests of a pass, which run side by side in processes of their own.
std::string NewName() {
  static std::atomic<int> made{0};
  std::random_device device;
  return "prueba_" + std::to_string(getpid()) + "_" + std::to_string(++made) + "_" + std::to_string(device() % 100000);
}

}  // namespace

TestDatabase::TestDatabase(Made made) {
  const char* folder = std::getenv(kClusterVariable);
  Create(made, folder ? folder : "");
}

TestDatabase::TestDatabase(Made made, const std::string& cluster_folder) { Create(made, cluster_folder); }

void TestDatabase::Create(Made made, const std::string& cluster_folder) {
  // The test fails at once, with the reason: an exception ends the test body (or the
  // fixture's set-up) there, so nothing after it runs without a database of its own.
  const std::string failure = TryCreate(made, cluster_folder);
  if (!failure.empty()) {
    name_.clear();
    throw std::runtime_error(failure);
  }
}

std::string TestDatabase::TryCreate(Made made, const std::string& folder) {
  if (folder.empty()) {
    return std::string(kClusterVariable) + " is not set: this test needs the test cluster, which ctest starts " +
           "(fixture pgcluster); run it through ctest";
  }
  ClusterRecord record = ReadClusterRecord(folder);
  for (const char* key : {"socket", "port", "superuser", "desk", "template"}) {
    if (record[key].empty()) {
      return "no test cluster is running in " + folder + " (its cluster.txt names no " + key +
             "): start it with `ctest -R server.pgcluster.start`, or run the tests through ctest";
    }
  }
#ifdef _WIN32
  // Neither Windows' libpq nor a program under Wine has Unix sockets: the cluster must
  // listen on TCP as well (pg_cluster.py start --tcp).
  if (record["address"].empty()) {
    return "the test cluster of " + std::string(folder) + " listens on no TCP address (its cluster.txt names " +
           "none): a Windows program needs one; start it with pg_cluster.py start --tcp";
  }
#endif
  // A cluster with an address is reached there; one without, on its Unix socket.
  const std::string& host = record["address"].empty() ? record["socket"] : record["address"];
  server_ = "host=" + host + " port=" + record["port"];
  owner_ = record["superuser"];
  name_ = NewName();
  conninfo_ = server_ + " user=" + record["desk"] + " dbname=" + name_;
  owner_conninfo_ = server_ + " user=" + owner_ + " dbname=" + name_;
  PgSession admin(server_ + " user=" + owner_ + " dbname=postgres");
  if (!admin.connected()) {
    return "the test cluster of " + folder +
           " does not answer (start it with `ctest -R server.pgcluster.start`): " + admin.error();
  }
  const std::string from = made == Made::kPrepared ? record["template"] : "template0";
  if (!admin.Exec("CREATE DATABASE " + name_ + " TEMPLATE " + from)) {
    return "could not make the test's database on the test cluster of " + folder + ": " + admin.error();
  }
  return {};
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  PgSession admin(server_ + " user=" + owner_ + " dbname=postgres");
  // FORCE: a store of the test may still hold a connection.
  if (!admin.Exec("DROP DATABASE " + name_ + " WITH (FORCE)")) {
    ADD_FAILURE() << "could not drop the test's database " << name_ << ": " << admin.error();
  }
}

namespace {

server::ConnectionSettings SettingsOf(const std::string& conninfo) {
  const server::ServerChoice choice = server::SettingsFromText(conninfo);
  EXPECT_EQ(choice.place, server::DataPlace::kServer) << choice.refusal_words;
  return choice.settings;
}

}  // namespace

server::ConnectionSettings TestDatabase::settings() const { return SettingsOf(conninfo_); }
server::ConnectionSettings TestDatabase::owner_settings() const { return SettingsOf(owner_conninfo_); }

}  // namespace testing_support
