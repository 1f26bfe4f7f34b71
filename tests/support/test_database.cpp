#include "support/test_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

#include "server/server_settings.h"
#include "support/pg_session.h"

namespace testing_support {
namespace {

constexpr const char* kClusterVariable = "QUELVARO_PG_CLUSTER";

// cluster.txt of the cluster folder: key=value lines (pg_cluster.py writes it).
std::map<std::string, std::string> ReadRecord(const std::string& folder) {
  std::map<std::string, std::string> record;
  std::ifstream in(folder + "/cluster.txt");
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) record[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return record;
}

// Unique among the tests of a pass, which run side by side in processes of their own.
std::string NewName() {
  static std::atomic<int> made{0};
  std::random_device device;
  return "prueba_" + std::to_string(getpid()) + "_" + std::to_string(++made) + "_" + std::to_string(device() % 100000);
}

}  // namespace

TestDatabase::TestDatabase(Made made) {
  // The test fails at once, with the reason: an exception ends the test body (or the
  // fixture's set-up) there, so nothing after it runs without a database of its own.
  const std::string failure = Create(made);
  if (!failure.empty()) {
    name_.clear();
    throw std::runtime_error(failure);
  }
}

std::string TestDatabase::Create(Made made) {
  const char* folder = std::getenv(kClusterVariable);
  if (!folder || !*folder) {
    return std::string(kClusterVariable) + " is not set: this test needs the test cluster, which ctest starts " +
           "(fixture pgcluster); run it through ctest";
  }
  std::map<std::string, std::string> record = ReadRecord(folder);
  for (const char* key : {"socket", "port", "superuser", "desk", "template"}) {
    if (record[key].empty()) {
      return "no test cluster is running in " + std::string(folder) + " (its cluster.txt names no " + key +
             "): start it with `ctest -R pgcluster.start`, or run the tests through ctest";
    }
  }
  server_ = "host=" + record["socket"] + " port=" + record["port"];
  owner_ = record["superuser"];
  name_ = NewName();
  conninfo_ = server_ + " user=" + record["desk"] + " dbname=" + name_;
  owner_conninfo_ = server_ + " user=" + owner_ + " dbname=" + name_;
  PgSession admin(server_ + " user=" + owner_ + " dbname=postgres");
  if (!admin.connected()) {
    return "the test cluster of " + std::string(folder) + " does not answer (start it with `ctest -R pgcluster.start`): " +
           admin.error();
  }
  const std::string from = made == Made::kPrepared ? record["template"] : "template0";
  if (!admin.Exec("CREATE DATABASE " + name_ + " TEMPLATE " + from)) {
    return "could not make the test's database on the test cluster of " + std::string(folder) + ": " + admin.error();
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
  EXPECT_EQ(choice.place, server::DataPlace::kServer) << choice.refusal;
  return choice.settings;
}

}  // namespace

server::ConnectionSettings TestDatabase::settings() const { return SettingsOf(conninfo_); }
server::ConnectionSettings TestDatabase::owner_settings() const { return SettingsOf(owner_conninfo_); }

}  // namespace testing_support
