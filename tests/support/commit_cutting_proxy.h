#pragma once
// A stand-in for the test cluster's socket, between a desk and the server, so that a
// test can lose the answer to a COMMIT as a network that fails at that moment loses it.
// It passes every message both ways as it is. Told to, it cuts the desk's connection at
// the next COMMIT that follows a statement of a kind (an insert into the sales, say):
// with that COMMIT passed on to the server first, or lost on the way; no answer reaches
// the desk either way. It can also refuse every connection, as a server that cannot be
// reached.
//
// It listens on a Unix socket of its own (the server listens on no network address),
// named as libpq names a server's, so that a desk reaches it with host=dir().

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/connection.h"
#include "support/test_database.h"

namespace testing_support {

class CommitCuttingProxy {
 public:
  enum class Commit { kReachesServer, kLost };

  // For the server whose socket is in the folder `server_dir`, on `port`.
  CommitCuttingProxy(std::string server_dir, std::string port);
  // For the server of the test database `db`.
  explicit CommitCuttingProxy(const TestDatabase& db);
  ~CommitCuttingProxy();
  CommitCuttingProxy(const CommitCuttingProxy&) = delete;
  CommitCuttingProxy& operator=(const CommitCuttingProxy&) = delete;

  // The folder of its socket; empty (with a test failure) when it could not listen.
  const std::string& dir() const { return dir_; }
  // A desk's settings for `db` that reach its server through the proxy; `more` is added
  // to its connection string ("application_name=...").
  server::ConnectionSettings SettingsFor(const TestDatabase& db, const std::string& more = "") const;

  // At the COMMIT after the next statement that holds `marker`.
  void CutAtNextCommitAfter(const std::string& marker, Commit commit);
  void CutAtNextSaleCommit(Commit commit) { CutAtNextCommitAfter("INSERT INTO ventas", commit); }
  // Whether that cut has taken place.
  bool cut() const { return cut_; }
  // Refused connections are closed as soon as they come.
  void Refuse(bool refuse) { refuse_ = refuse; }

 private:
  void Accept();
  void Pass(int client);
  // Whether `message` (a whole message from the desk) is where to cut, and what to do.
  bool CutsAt(const std::string& message, bool* reaches_server);

  std::string server_socket_;
  std::string dir_;
  std::string socket_path_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written to when the proxy ends
  std::thread acceptor_;
  std::mutex mutex_;  // the connections' threads and the cut's arming
  std::vector<std::thread> connections_;
  bool armed_ = false;
  std::string marker_;
  bool marker_seen_ = false;
  Commit commit_ = Commit::kLost;
  std::atomic<bool> cut_{false};
  std::atomic<bool> refuse_{false};
};

}  // namespace testing_support
