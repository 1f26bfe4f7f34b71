// The connection's deadlines. Connecting to a server that cannot be reached: a port
// where a socket is bound but listens for no one (the system refuses the connection),
// and a listener that takes the connection and never says a word (a server whose
// processes have stopped, a machine that hangs: only the connect deadline ends the
// wait); each is told for what it is, and the next attempt tries again. And a statement
// that outlasts the deadline on an answer: the server is asked to cancel it, so that its
// process does not go on with it for a desk that has given up.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <ostream>
#include <string>

#include "messages/status_messages.h"
#include "server/connection.h"
#include "server/server_settings.h"
#include "support/pg_session.h"
#include "support/test_database.h"

namespace server {
namespace {

using storage::FileOperation;

// A TCP socket of the test's own on the loopback address, bound to a port that the
// system picks; listening (its connections wait, unanswered, in its backlog) or not.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(bool listening) {
#ifdef _WIN32
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       (!listening || ::listen(socket_, 8) == 0);
    EXPECT_TRUE(bound) << "could not set up the test's socket";
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackSocket() {
#ifdef _WIN32
    closesocket(socket_);
    if (started_) WSACleanup();
#else
    close(socket_);
#endif
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  // A desk's settings for this port, as a quelvaro.servidor would give them.
  ConnectionSettings Settings(const std::string& more = "") const {
    const ServerChoice choice =
        SettingsFromText("host=127.0.0.1 port=" + std::to_string(port_) + " dbname=quelvaro user=recepcion1 " + more);
    EXPECT_EQ(choice.place, DataPlace::kServer) << choice.refusal_words;
    return choice.settings;
  }
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_) + ", base quelvaro"; }
  int port() const { return port_; }

 private:
#ifdef _WIN32
  SOCKET socket_ = INVALID_SOCKET;
  bool started_ = false;
#else
  int socket_ = -1;
#endif
  int port_ = 0;
};

TEST(ConnectDeadline, AListenerThatNeverAnswersIsAServerThatDoesNotAnswer) {
  LoopbackSocket silent(/*listening=*/true);
  // libpq's least connect_timeout, 2 s: the wait that a quelvaro.servidor may choose.
  Connection connection(silent.Settings("connect_timeout=2"));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const store::Outcome status = connection.Open();
    EXPECT_TRUE(status.no_answer()) << "attempt " << attempt << ": " << status.ToString();
    EXPECT_EQ(status.step(), store::ServerStep::kConnect);
    EXPECT_TRUE(status.unreachable());
    EXPECT_EQ(messages::Message(status),
              "No se pudo conectar con el servidor de datos \"" + silent.Server() +
                  "\": el servidor no respondió en 2 segundos. Compruebe que el servidor y la red funcionan y vuelva "
                  "a intentarlo: el programa se conectará de nuevo.");
    EXPECT_FALSE(connection.connected());
  }
}

TEST(ConnectDeadline, APortWhereNoOneListensRefuses) {
  LoopbackSocket closed(/*listening=*/false);
  Connection connection(closed.Settings());
  const store::Outcome status = connection.Open();
  EXPECT_EQ(status.reason(), store::ReasonKind::kNoConnection) << status.ToString();
  EXPECT_TRUE(status.unreachable());
  // libpq's words, without a Windows code after the system's reason.
  const std::string words =
      "connection to server at \"127.0.0.1\", port " + std::to_string(closed.port()) + " failed: Connection refused";
  EXPECT_EQ(status.server_words(), words);
  EXPECT_EQ(messages::Message(status),
            "No se pudo conectar con el servidor de datos \"" + closed.Server() +
                "\": el servidor no acepta conexiones. Compruebe que el servidor está en marcha y que el nombre y el "
                "puerto del servidor son los correctos (" +
                words + ").");
}

TEST(AnswerDeadline, AStatementThatOutlastsItIsCancelledOnTheServer) {
  testing_support::TestDatabase db;
  ConnectionSettings settings = db.settings();
  // The server's own limit far beyond the desk's deadline: only the desk can end it.
  settings.deadlines.answer = std::chrono::seconds(1);
  settings.deadlines.statement_limit = std::chrono::minutes(10);
  Connection connection(settings);
  ASSERT_TRUE(connection.Open().ok());
  Result pid;
  ASSERT_TRUE(connection.Run("SELECT pg_backend_pid()", {}, Format::kText, &pid).ok());
  const store::Outcome slept = connection.Run("SELECT pg_sleep(600)");
  EXPECT_TRUE(slept.no_answer()) << slept.ToString();
  EXPECT_EQ(slept.waited_seconds(), 1);
  EXPECT_FALSE(connection.connected());
  // Cancelled, its process finds the desk gone and ends, long before the ten minutes.
  testing_support::PgSession watcher(db.owner_conninfo());
  EXPECT_TRUE(watcher.WaitUntil("NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " + pid.text(0, 0) + ")"))
      << "the statement was not cancelled";
  // The next Open connects again.
  EXPECT_TRUE(connection.Open().ok());
  EXPECT_TRUE(connection.Run("SELECT 1").ok());
}

}  // namespace
}  // namespace server
