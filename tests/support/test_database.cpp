#include "support/test_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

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

void TestDatabase::Create(Made made, const std::string& folder) {
  if (folder.empty()) {
    GTEST_FAIL() << kClusterVariable << " is not set: this test needs the test cluster, which ctest starts "
                 << "(fixture pgcluster); run it through ctest";
  }
  ClusterRecord record = ReadClusterRecord(folder);
  for (const char* key : {"socket", "port", "superuser", "template"}) {
    if (record[key].empty()) {
      GTEST_FAIL() << "no test cluster is running in " << folder << " (no " << key << " in its cluster.txt): "
                   << "start it with `ctest -R pgcluster.start`, or run the tests through ctest";
    }
  }
  server_ = ClusterConninfo(record);
  name_ = NewName();
  conninfo_ = ConninfoFor(name_);
  PgSession admin(ConninfoFor("postgres"));
  if (!admin.connected()) {
    const std::string reason = admin.error();
    name_.clear();
    GTEST_FAIL() << "the test cluster of " << folder << " does not answer: " << reason;
  }
  const std::string from = made == Made::kPrepared ? record["template"] : "template0";
  if (!admin.Exec("CREATE DATABASE " + name_ + " TEMPLATE " + from)) {
    const std::string reason = admin.error();
    name_.clear();
    GTEST_FAIL() << "could not make the test's database: " << reason;
  }
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  PgSession admin(ConninfoFor("postgres"));
  // FORCE: a store of the test may still hold a connection.
  if (!admin.Exec("DROP DATABASE " + name_ + " WITH (FORCE)")) {
    ADD_FAILURE() << "could not drop the test's database " << name_ << ": " << admin.error();
  }
}

server::ConnectionSettings TestDatabase::settings() const {
  const server::ServerChoice choice = server::SettingsFromText(conninfo_);
  EXPECT_EQ(choice.place, server::DataPlace::kServer) << choice.refusal;
  return choice.settings;
}

std::string TestDatabase::ConninfoFor(const std::string& database) const { return server_ + " dbname=" + database; }

}  // namespace testing_support
