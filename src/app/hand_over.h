#pragma once
// The hand-over between two starts on one data folder by one user on one computer: the
// program that holds the folder listens on a local socket; a second start asks it to
// bring its windows forward and then ends without a window of its own.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace app {

// The same for every path to one folder (symbolic links resolved) and one user, short
// enough for a socket name, and different for another folder or user.
QString HandOverName(const QString& folder, const QString& user);

class HandOverServer : public QObject {
  Q_OBJECT

 public:
  // `come_forward` brings a window to the front and says whether there was one; when
  // there was none (the program is closing) the request goes unanswered, and the second
  // start waits for the folder to come free.
  explicit HandOverServer(std::function<bool()> come_forward, QObject* parent = nullptr);

  // Listens under `name`, only for this user. A name left by a program that died is
  // removed first: whoever holds the folder's lock is the only one that may serve it.
  bool Listen(const QString& name);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::function<bool()> come_forward_;
  QLocalServer* server_;
};

// Asks the program serving `name` to come forward; true once it has said it did.
bool AskToComeForward(const QString& name, int timeout_ms);

}  // namespace app
