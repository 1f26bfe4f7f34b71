/*
 * Carries one fixed request and one fixed answer over a local socket. The server side accepts
 * connections, checks the bytes as they arrive, calls come_forward_ and answers only if that
 * returned true. The asking side blocks until it has the whole answer or its time is up, and
 * counts anything else as a refusal.
 */
#include "app/hand_over.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace app {
namespace {

// The one request there is, and its answer. Anything else on the socket is dropped.
constexpr char kRequest[] = "quelvaro: al frente\n";
constexpr char kAnswer[] = "hecho\n";
constexpr qsizetype kRequestSize = sizeof kRequest - 1;
constexpr qsizetype kAnswerSize = sizeof kAnswer - 1;
// A connection that says nothing valid within this time is closed.
constexpr int kPatienceMs = 2000;

}  // namespace

QString HandOverName(const QString& folder, const QString& user) {
  // The zero byte keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would give
  // one key.
  const QByteArray key = folder.toUtf8() + '\0' + user.toUtf8();
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
  return QStringLiteral("quelvaro-") + QString::fromLatin1(hash);
}

HandOverServer::HandOverServer(std::function<bool()> come_forward, QObject* parent)
    : QObject(parent), come_forward_(std::move(come_forward)), server_(new QLocalServer(this)) {
  // Must be set before listen, which creates the socket with these access rights.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

bool HandOverServer::Listen(const QString& name) {
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void HandOverServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // The socket is the timer's context, so the timer goes with it and cannot fire on a deleted
    // socket.
    QTimer::singleShot(kPatienceMs, socket, [socket] { socket->abort(); });
  }
}

void HandOverServer::Read(QLocalSocket* socket) {
  // The request arrives whole or in pieces; more than it, or other bytes, end the talk.
  if (socket->bytesAvailable() > kRequestSize) {
    socket->abort();
    return;
  }
  // peek leaves the bytes in the buffer, so the next call sees the request from its start: after
  // "quelv" this returns below and waits for the rest.
  const QByteArray got = socket->peek(kRequestSize);
  if (!QByteArray(kRequest).startsWith(got)) {
    socket->abort();
    return;
  }
  if (got.size() < kRequestSize) return;
  socket->read(kRequestSize);
  if (!come_forward_()) {
    socket->abort();
    return;
  }
  socket->write(kAnswer, kAnswerSize);
  socket->disconnectFromServer();
}

bool AskToComeForward(const QString& name, int timeout_ms) {
  // One deadline for all the waits: if connecting takes 300 of 1000 ms, writing and reading share
  // the remaining 700.
  QDeadlineTimer deadline(timeout_ms);
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(kRequest, kRequestSize);
  if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  QByteArray answer;
  while (answer.size() < kAnswerSize) {
    // Bytes that have already arrived are taken before waiting, since no further signal may come
    // for them. A timeout or a closed connection leaves the answer short, and the comparison below
    // fails.
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    answer += socket.read(kAnswerSize - answer.size());
  }
  return answer == QByteArray(kAnswer, kAnswerSize);
}

}  // namespace app
