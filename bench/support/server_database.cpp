/*
 * Gives a benchmark a PostgreSQL database that lives as long as its ServerDatabase object. An
 * environment variable names the cluster's folder, and the record in it gives the connection
 * details. The database is created and dropped over the cluster's own connection, while settings()
 * connects as the desk role. A step that fails ends the process through Fail, so callers get no
 * error back.
 */
#include "support/server_database.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/transfer.h"
#include "storage/file_system.h"
#include "support/pg_cluster_record.h"

namespace bench_support {
namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::exit(1);
}

server::ConnectionSettings SettingsOf(const std::string& conninfo) {
  const server::ServerChoice choice = server::SettingsFromText(conninfo);
  if (choice.place != server::DataPlace::kServer) Fail(messages::SettingsRefusalText(choice));
  return choice.settings;
}

// Runs a statement on a database of the cluster as its superuser.
void Run(const std::string& conninfo, const std::string& sql) {
  server::Connection connection(SettingsOf(conninfo));
  store::Outcome status = connection.Open();
  if (status.ok()) status = connection.Run(sql);
  if (!status.ok()) Fail(sql + ": " + messages::Message(status));
}

std::string ClusterFolder() {
  // An unset variable and an empty one both come out as an empty string; a std::string may not be
  // built from a null pointer.
  const char* folder = std::getenv(testing_support::kClusterVariable);
  return folder ? folder : "";
}

}  // namespace

std::string ServerDatabase::Unavailable() {
  const std::string folder = ClusterFolder();
  if (folder.empty()) {
    return std::string(testing_support::kClusterVariable) +
           " is not set: `make bench` starts a cluster when PostgreSQL 15 is installed";
  }
  const testing_support::ClusterRecord record = testing_support::ReadClusterRecord(folder);
  // The constructor takes several of these with at(), which throws on a missing key, so they are
  // checked here first.
  for (const char* key : {"socket", "port", "superuser", "desk", "template"}) {
    if (!record.count(key)) return "no cluster is running in " + folder + " (its cluster.txt names no " + key + ")";
  }
  return {};
}

ServerDatabase::ServerDatabase() {
  if (const std::string why = Unavailable(); !why.empty()) Fail(why);
  const testing_support::ClusterRecord record = testing_support::ReadClusterRecord(ClusterFolder());
  cluster_ = testing_support::ClusterConninfo(record);
  desk_ = "host=" + record.at("socket") + " port=" + record.at("port") + " user=" + record.at("desk");
  static int made = 0;
  // The process id keeps concurrent runs apart and the counter keeps objects within one run apart:
  // process 4242 makes banco_4242_1, then banco_4242_2. Lower-case letters, digits and underscores
  // need no quoting in SQL.
  name_ = "banco_";
  name_ += std::to_string(getpid()) + "_" + std::to_string(++made);
  Run(cluster_ + " dbname=postgres", "CREATE DATABASE " + name_ + " TEMPLATE " + record.at("template"));
}

// The connection is to the postgres database because a session cannot drop the one it is in. FORCE
// ends sessions still open on it, which would otherwise make the drop fail.
ServerDatabase::~ServerDatabase() { Run(cluster_ + " dbname=postgres", "DROP DATABASE " + name_ + " WITH (FORCE)"); }

server::ConnectionSettings ServerDatabase::settings() const { return SettingsOf(desk_ + " dbname=" + name_); }

server::ConnectionSettings ServerDatabase::owner_settings() const { return SettingsOf(cluster_ + " dbname=" + name_); }

void ServerDatabase::ImportWorkingFolder() const {
  server::Connection connection(owner_settings());
  // A refusal is reported apart from the status, so both are looked at before the import counts as
  // done.
  server::Refusal refusal;
  const store::Outcome status = server::Import(connection, storage::RealFileSystem(), &refusal);
  if (refusal.refused()) Fail(messages::RefusalText(refusal));
  if (!status.ok()) Fail(messages::Message(status));
}

}  // namespace bench_support
