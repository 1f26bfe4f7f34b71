/*
 * Runs a Python script as a child process to start, crash, restart and stop a database cluster in
 * a temporary folder that the object owns. The constructor makes the folder and starts the
 * cluster, and the destructor stops it and removes the folder. Each script run is waited for, and
 * its failure is recorded as a test failure.
 */
#include "support/own_cluster.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace testing_support {

OwnCluster::OwnCluster() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelvaro-own-cluster-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "could not make a folder for the test's own cluster";
    return;
  }
  folder_ = pattern;
  started_ = Script({"start", folder_, "--datos", QUELVARO_DATOS_PROGRAM, "--crash-safe"});
}

OwnCluster::~OwnCluster() {
  // Empty means that no folder was made, so there is nothing to stop or delete.
  if (folder_.empty()) return;
  // The script takes down whatever was started, even after a failed start.
  Script({"stop", folder_});
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool OwnCluster::StopDead() { return Script({"crash", folder_}); }

bool OwnCluster::Restart() { return Script({"restart", folder_}); }

bool OwnCluster::Script(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"/usr/bin/python3", QUELVARO_PG_CLUSTER_SCRIPT};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of `command`, which must stay unchanged until the spawn;
  // the null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Its output goes where the test's goes, so that a failure shows the script's reason.
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "could not run " << QUELVARO_PG_CLUSTER_SCRIPT;
    return false;
  }
  int status = 0;
  pid_t waited = 0;
  // A signal can interrupt the wait before the child has ended, so it is taken up again.
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  const bool ok = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok)
    ADD_FAILURE() << "pg_cluster.py " << arguments.front() << " " << folder_ << " failed (status " << status << ")";
  return ok;
}

}  // namespace testing_support
