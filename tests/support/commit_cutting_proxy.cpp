/*
 * Relays PostgreSQL connections between a client and a server's Unix socket, and can break one
 * connection exactly at a COMMIT, so a test can see what a client does when the answer is lost.
 * One thread accepts, and each accepted connection gets its own thread that forwards the server's
 * bytes as they come but the client's only as whole messages. A test arms the cut with a marker
 * text, and the connection threads share that state under a mutex. One pipe wakes all the threads
 * when the proxy is destroyed.
 */
#include "support/commit_cutting_proxy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "messages/server_messages.h"
#include "server/server_settings.h"

namespace testing_support {
namespace {

// The requests that come before a startup message, in the same untyped framing
// (the server answers them with one byte, then the startup follows).
constexpr uint32_t kSslRequest = 80877103;
constexpr uint32_t kGssRequest = 80877104;

// Needs four bytes from `at` on. Each char goes through uint8_t first, because a signed char of
// 0x80 or more would otherwise fill the upper bits with ones.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a closed peer a false return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// A value of a test database's connection string: the host is the folder of the
// server's socket.
std::string ConninfoValue(const TestDatabase& db, const std::string& keyword) {
  const std::string& conninfo = db.conninfo();
  const size_t value = conninfo.find(keyword + "=") + keyword.size() + 1;
  // For the last keyword find gives npos, and the count, still larger than what is left, makes
  // substr run to the end.
  return conninfo.substr(value, conninfo.find(' ', value) - value);
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

}  // namespace

CommitCuttingProxy::CommitCuttingProxy(std::string server_dir, std::string port)
    : server_socket_(server_dir + "/.s.PGSQL." + port) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelvaro-proxy-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || pipe2(wake_, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "could not make the proxy's folder";
    return;
  }
  // libpq derives the socket's name from the port, so keeping the port and changing only the
  // folder is enough to lead a client here.
  socket_path_ = pattern + "/.s.PGSQL." + port;
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(socket_path_);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0) {
    ADD_FAILURE() << "the proxy could not listen on " << socket_path_ << ": " << std::strerror(errno);
    return;
  }
  dir_ = pattern;
  // Started last, since the thread uses the listener and the pipe at once.
  acceptor_ = std::thread([this] { Accept(); });
}

CommitCuttingProxy::CommitCuttingProxy(const TestDatabase& db)
    : CommitCuttingProxy(ConninfoValue(db, "host"), ConninfoValue(db, "port")) {}

server::ConnectionSettings CommitCuttingProxy::SettingsFor(const TestDatabase& db, const std::string& more) const {
  std::string conninfo = db.conninfo();
  const std::string server_dir = ConninfoValue(db, "host");
  conninfo.replace(conninfo.find(server_dir), server_dir.size(), dir_);
  if (!more.empty()) conninfo += " " + more;
  const server::ServerChoice choice = server::SettingsFromText(conninfo);
  EXPECT_EQ(choice.place, server::DataPlace::kServer) << messages::SettingsRefusalText(choice);
  return choice.settings;
}

// The order matters: the acceptor is joined first, so that connections_ can no longer grow while
// it is walked, and the descriptors are closed only when no thread polls them.
CommitCuttingProxy::~CommitCuttingProxy() {
  if (wake_[1] >= 0) {
    // No thread reads this byte, so the pipe stays readable and the one write wakes the acceptor
    // and every connection.
    const char stop = 'x';
    (void)!write(wake_[1], &stop, 1);
  }
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  if (listener_ >= 0) close(listener_);
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

void CommitCuttingProxy::CutAtNextCommitAfter(const std::string& marker, Commit commit) {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_ = true;
  marker_ = marker;
  marker_seen_ = false;
  commit_ = commit;
  cut_ = false;
}

void CommitCuttingProxy::Accept() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // The client sees its connection accepted and then closed at once, before any byte is passed.
    if (refuse_) {
      close(client);
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, client] { Pass(client); });
  }
}

// Called for each typed message, from any connection's thread: the marker may be seen on one
// connection and the COMMIT on another. Past the type byte and the four length bytes comes the
// body.
bool CommitCuttingProxy::CutsAt(const std::string& message, bool* reaches_server) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!armed_) return false;
  const char type = message[0];
  const std::string body = message.substr(5);
  // The statements go as Parse messages (with parameters) or Queries, COMMIT as a Query.
  if ((type == 'P' || type == 'Q') && body.find(marker_) != std::string::npos) marker_seen_ = true;
  // The 7 takes in the NUL that ends a Query's text, so only a bare COMMIT matches.
  if (!marker_seen_ || type != 'Q' || body != std::string("COMMIT", 7)) return false;
  // One arming cuts once; later commits pass until the next arming.
  armed_ = false;
  *reaches_server = commit_ == Commit::kReachesServer;
  return true;
}

// Owns `client` and closes it on every path.
void CommitCuttingProxy::Pass(int client) {
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(server_socket_);
  if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (server >= 0) close(server);
    close(client);
    return;
  }
  std::string from_client;  // what has come from the desk and is not yet a whole message
  bool typed = false;       // past the startup: every message has its type byte
  bool open = true;
  while (open) {
    pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents) break;
    char buffer[65536];
    // Any event counts, a hang-up too: recv then gives 0 or an error and the loop ends.
    if (fds[1].revents) {
      const ssize_t got = recv(server, buffer, sizeof buffer, 0);
      if (got <= 0 || !SendAll(client, buffer, static_cast<size_t>(got))) break;
    }
    if (!fds[0].revents) continue;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    from_client.append(buffer, static_cast<size_t>(got));
    // Whole messages only, so that the cut falls between two of them.
    for (;;) {
      const size_t header = typed ? 5 : 4;
      if (from_client.size() < header) break;
      // The length field counts itself but not the type byte. A COMMIT Query holds 4 + 7 = 11
      // there and takes 12 bytes in all.
      const size_t length = (typed ? 1 : 0) + BigEndian32(from_client, typed ? 1 : 0);
      if (length < header || from_client.size() < length) break;
      const std::string message = from_client.substr(0, length);
      from_client.erase(0, length);
      bool reaches_server = false;
      if (typed && CutsAt(message, &reaches_server)) {
        // The server gets the COMMIT, but its answer is never read, so the client cannot tell
        // whether it took effect. Otherwise the message is dropped, and the server, losing the
        // connection inside the transaction, rolls it back.
        if (reaches_server) SendAll(server, message.data(), message.size());
        cut_ = true;
        open = false;
        break;
      }
      if (!typed) {
        const uint32_t code = BigEndian32(message, 4);
        // After an SSL or GSS request another untyped message follows, so the framing changes only
        // at the first other code.
        typed = code != kSslRequest && code != kGssRequest;
      }
      if (!SendAll(server, message.data(), message.size())) {
        open = false;
        break;
      }
    }
  }
  close(server);
  close(client);
}

}  // namespace testing_support
