/*
 * Decides whether this start may go on with the working folder. DescribeThisStart gathers the
 * identity that SettleFolder then offers to the guard. While the folder is in use, SettleFolder
 * alternates between asking the holder to come forward and trying the guard again, so it notices
 * both a holder that answers and one that has gone.
 */
#include "app/folder_start.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QSysInfo>
#include <QThread>

#include "app/hand_over.h"
#include "messages/folder_messages.h"
#include "messages/show_failure.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace app {
namespace {

constexpr int kAskMs = 1000;
constexpr unsigned long kPauseMs = 100;

QString UserName() {
#ifdef Q_OS_UNIX
  // The account itself: the environment may name another.
  if (const passwd* account = getpwuid(geteuid())) return QString::fromLocal8Bit(account->pw_name);
  // An account without a passwd entry still gets a stable name, its numeric id.
  return QString::number(geteuid());
#else
  return qEnvironmentVariable("USERNAME");
#endif
}

bool SameComputerAndUser(const storage::HolderNote& holder, const storage::HolderNote& me) {
  return holder.host == me.host && holder.user == me.user;
}

}  // namespace

ThisStart DescribeThisStart() {
  ThisStart me;
  const QDir here = QDir::current();
  me.folder = here.canonicalPath();
  // canonicalPath is empty when the path cannot be resolved; the absolute path then stands in.
  if (me.folder.isEmpty()) me.folder = here.absolutePath();
  me.note.host = QSysInfo::machineHostName().toStdString();
  me.note.user = UserName().toStdString();
  me.note.process_id = QCoreApplication::applicationPid();
  me.note.since = QDateTime::currentSecsSinceEpoch();
  me.hand_over_name = HandOverName(me.folder, UserName());
  return me;
}

// Patience is checked only after a request, so the wait can overrun it. With the default 5000 ms,
// and requests that each use their full 1000 ms plus the 100 ms pause, the fifth begins at about
// 4400 ms and gives up near 5400 ms.
std::optional<int> SettleFolder(storage::FolderGuard& guard, const ThisStart& me, controls::MessageBox& box,
                                int patience_ms) {
  const std::string folder = me.folder.toStdString();
  const QDeadlineTimer patience(patience_ms);
  for (;;) {
    switch (guard.Take(me.note)) {
      case storage::GuardOutcome::kTaken:
      case storage::GuardOutcome::kNoPermission:
        return std::nullopt;
      case storage::GuardOutcome::kNoLocks:
        messages::Tell(box, messages::UnguardedMessage(guard.failure(), folder));
        return std::nullopt;
      case storage::GuardOutcome::kInUse:
        break;
    }
    const storage::HolderNote& holder = guard.holder();
    // A note not written yet may still turn out to be this computer's and user's.
    const bool maybe_here = holder.host.empty() || SameComputerAndUser(holder, me.note);
    // Exit code 0, since the user has the running program in front of them; the refusal below ends
    // with 1.
    if (maybe_here && AskToComeForward(me.hand_over_name, kAskMs)) return 0;
    // A holder known to be another computer or user is reported at once, because waiting is meant
    // only for a program here that is still starting.
    if (!maybe_here || patience.hasExpired()) {
      messages::Tell(box, messages::InUseMessage(holder, folder));
      return 1;
    }
    QThread::msleep(kPauseMs);
  }
}

}  // namespace app
