#pragma once
// A PostgreSQL cluster of one test's own, for what no test may do to the pass's cluster:
// stopping its server dead. It is made, started and taken down by the same script as
// the pass's (tests/e2e/pg_cluster.py), but crash-safe: its commits are synchronous,
// so a commit that it answered survives such a stop, as on a real server.

#include <string>
#include <vector>

namespace testing_support {

class OwnCluster {
 public:
  OwnCluster();   // a test failure when it cannot be started (started() then says so)
  ~OwnCluster();  // stops it and removes it
  OwnCluster(const OwnCluster&) = delete;
  OwnCluster& operator=(const OwnCluster&) = delete;

  bool started() const { return started_; }
  // The cluster's folder (its cluster.txt), for TestDatabase.
  const std::string& folder() const { return folder_; }

  // The server stopped dead (pg_ctl stop -m immediate), and started again; true when
  // the script did it (a test failure says why not).
  bool StopDead();
  bool Restart();

 private:
  bool Script(const std::vector<std::string>& arguments);

  std::string folder_;
  bool started_ = false;
};

}  // namespace testing_support
