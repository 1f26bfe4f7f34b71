#include "app/hand_over.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include <unistd.h>

namespace app {
namespace {

// Runs `client` on a thread of its own while this thread serves events, as the holder's
// event loop does; returns once the client is done.
void WhileServing(const std::function<void()>& client) {
  std::atomic<bool> done = false;
  std::thread thread([&] {
    client();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  thread.join();
  // Let the server see the last disconnection too.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sends raw bytes in pieces, then waits for the server to hang up; returns its answer.
QByteArray Talk(const QString& name, const QList<QByteArray>& pieces, bool hang_up_first) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(2000)) return "no connection";
  for (const QByteArray& piece : pieces) {
    socket.write(piece);
    socket.waitForBytesWritten(1000);
    QThread::msleep(30);
  }
  if (hang_up_first) {
    socket.disconnectFromServer();
    return {};
  }
  QByteArray answer;
  while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(3000)) answer += socket.readAll();
  return answer + socket.readAll();
}

class HandOverTest : public ::testing::Test {
 protected:
  HandOverTest() : name_(HandOverName(QDir::currentPath() + "/prueba-" + QString::number(getpid()), "ana")) {}
  void SetUp() override { ASSERT_TRUE(server_.Listen(name_)); }

  QString name_;
  int called_ = 0;
  bool window_open_ = true;
  HandOverServer server_{[this] {
    ++called_;
    return window_open_;
  }};
};

TEST_F(HandOverTest, AnswersTheRequestOnlyAndKeepsServing) {
  const QByteArray request = "quelvaro: al frente\n";
  const struct {
    const char* what;
    QList<QByteArray> pieces;
    bool hang_up_first;
  } refused[] = {
      {"another request", {"hola\n"}, false},
      {"the request and more", {request + "x"}, false},
      {"the request twice", {request + request}, false},
      {"a part of it, then hung up", {request.left(8)}, true},
  };
  for (const auto& c : refused) {
    QByteArray answer = "not run";
    WhileServing([&] { answer = Talk(name_, c.pieces, c.hang_up_first); });
    EXPECT_EQ(called_, 0) << c.what;
    EXPECT_EQ(answer, QByteArray()) << c.what;
  }
  // In pieces, as a stream may bring it.
  QByteArray answer;
  WhileServing([&] { answer = Talk(name_, {request.left(5), request.mid(5)}, false); });
  EXPECT_EQ(called_, 1);
  EXPECT_EQ(answer, "hecho\n");

  bool came = false;
  WhileServing([&] { came = AskToComeForward(name_, 3000); });
  EXPECT_TRUE(came);
  EXPECT_EQ(called_, 2);

  // A program closing has no window to bring forward: no answer.
  window_open_ = false;
  WhileServing([&] { came = AskToComeForward(name_, 3000); });
  EXPECT_FALSE(came);
  EXPECT_EQ(called_, 3);
}

TEST(HandOver, NobodyListeningIsNoAnswer) { EXPECT_FALSE(AskToComeForward(HandOverName("/no/existe", "ana"), 500)); }

TEST(HandOver, ANameLeftByADeadProgramIsTakenOver) {
  const QString name = HandOverName("/datos/muertos-" + QString::number(getpid()), "ana");
  // What a killed server leaves: the socket's file, nobody behind it.
  QFile stale(QDir::tempPath() + "/" + name);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  int called = 0;
  HandOverServer server([&called] {
    ++called;
    return true;
  });
  ASSERT_TRUE(server.Listen(name));
  bool came = false;
  WhileServing([&] { came = AskToComeForward(name, 3000); });
  EXPECT_TRUE(came);
  EXPECT_EQ(called, 1);
}

TEST(HandOver, OneNameForOneFolderAndUser) {
  const QString name = HandOverName("/home/ana/Quelvaro", "ana");
  EXPECT_EQ(name, HandOverName("/home/ana/Quelvaro", "ana"));
  EXPECT_NE(name, HandOverName("/home/ana/Quelvaro2", "ana"));
  EXPECT_NE(name, HandOverName("/home/ana/Quelvaro", "luis"));
  // The folder and the user are kept apart: "/a" + "bc" is not "/ab" + "c".
  EXPECT_NE(HandOverName("/a", "bc"), HandOverName("/ab", "c"));
  EXPECT_LE(name.size(), 40);
  for (QChar c : name) EXPECT_TRUE(c.isLower() || c.isDigit() || c == '-') << name.toStdString();
}

}  // namespace
}  // namespace app
