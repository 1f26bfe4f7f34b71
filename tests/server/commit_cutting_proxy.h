#pragma once
// A stand-in for the test cluster's socket, between a desk and the server, so that a
// test can lose the answer to a sale's COMMIT as a network that fails at that moment
// loses it. It passes every message both ways as it is. Told to, it cuts the desk's
// connection at the next COMMIT that follows an insert into the sales: with that COMMIT
// passed on to the server first, or lost on the way; no answer reaches the desk either
// way. It can also refuse every connection, as a server that cannot be reached.
//
// It listens on a Unix socket of its own (the server listens on no network address),
// named as libpq names a server's, so that a desk reaches it with host=dir().

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_testing {

class CommitCuttingProxy {
 public:
  enum class Commit { kReachesServer, kLost };

  // For the server whose socket is in the folder `server_dir`, on `port`.
  CommitCuttingProxy(std::string server_dir, std::string port);
  ~CommitCuttingProxy();
  CommitCuttingProxy(const CommitCuttingProxy&) = delete;
  CommitCuttingProxy& operator=(const CommitCuttingProxy&) = delete;

  // The folder of its socket; empty (with a test failure) when it could not listen.
  const std::string& dir() const { return dir_; }

  void CutAtNextSaleCommit(Commit commit);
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
  bool sale_seen_ = false;
  Commit commit_ = Commit::kLost;
  std::atomic<bool> cut_{false};
  std::atomic<bool> refuse_{false};
};

}  // namespace server_testing
