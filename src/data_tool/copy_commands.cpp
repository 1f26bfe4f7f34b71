#include "copy_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <ctime>
#include <string>
#include <vector>

#include "console.h"
#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/places.h"
#include "copies/restore.h"
#include "messages/copy_messages.h"
#include "messages/folder_messages.h"
#include "messages/program_texts.h"
#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "storage/folder_guard.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"

namespace data_tool {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void Say(const std::string& text) { WriteLine(Stream::kOutput, text); }
void Complain(const std::string& text) { WriteLine(Stream::kError, messages::kDataToolLead + text); }

std::string HereText() { return QDir::current().absolutePath().toStdString(); }

// The copies are those of a folder whose data are its files; a desk on a server has none.
bool FolderKeepsItsData(storage::FileSystem& fs) {
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(fs, &choice);
  if (!read.ok()) {
    Complain(messages::Message(read));
    return false;
  }
  if (choice.place != server::DataPlace::kFolder) {
    Complain(messages::NoCopiesOnServerText(server::kSettingsFile));
    return false;
  }
  return true;
}

// `copias`: every copy of the folder of copies and of each further place, checked.
int ListCopies(storage::FileSystem& fs) {
  std::vector<std::string> places = {copies::kCopiesFolder};
  std::vector<std::string> further;
  const storage::Status read = copies::ReadPlaces(fs, &further);
  if (!read.ok()) Complain(messages::Message(read));
  places.insert(places.end(), further.begin(), further.end());
  Say(messages::CopiesHeading(HereText()));
  bool all_check = read.ok();
  for (const std::string& place : places) {
    std::vector<copies::FoundCopy> found;
    storage::Status listed = copies::FindCopies(fs, place, &found);
    // The folder of copies is made by the first copy.
    if (!listed.ok() && place == copies::kCopiesFolder && listed.error_code() == ENOENT) listed = storage::Status();
    Say(messages::PlaceHeading(place, listed, found.size()));
    if (!listed.ok()) all_check = false;
    for (const copies::FoundCopy& copy : found) {
      storage::Status check;
      if (copy.whole()) check = copies::CheckCopy(fs, copy);
      if (!check.ok()) all_check = false;
      Say(messages::CopyLine(copy, check));
    }
  }
  return all_check ? 0 : kFailed;
}

// The copy that `asked` names: a copy's folder, or the name of one in the folder of
// copies or in a further place. The path itself when none is found, to be told so.
std::string FindAsked(storage::FileSystem& fs, const std::string& asked) {
  auto is_copy = [&](const std::string& folder) {
    return copies::ReadCopy(fs, folder).reading != copies::ManifestReading::kNotAManifest;
  };
  if (is_copy(asked)) return asked;
  std::vector<std::string> places = {copies::kCopiesFolder};
  std::vector<std::string> further;
  (void)copies::ReadPlaces(fs, &further);
  places.insert(places.end(), further.begin(), further.end());
  for (const std::string& place : places) {
    const std::string folder = copies::InFolder(place, asked);
    if (is_copy(folder)) return folder;
  }
  return asked;
}

// `restaurar COPIA`, with the folder taken from its program meanwhile.
int RestoreCopy(storage::FileSystem& fs, const std::string& asked) {
  storage::FolderGuard guard(fs, storage::LockFile::kRemovedIfMade);
  storage::HolderNote me;
  me.host = QSysInfo::machineHostName().toStdString();
  me.user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toStdString();
  me.process_id = QCoreApplication::applicationPid();
  me.since = QDateTime::currentSecsSinceEpoch();
  switch (guard.Take(me)) {
    case storage::GuardOutcome::kTaken:
      break;
    case storage::GuardOutcome::kInUse:
      Complain(messages::InUseMessage(guard.holder(), HereText()) + messages::kCloseTheProgramNothingRestored);
      return kFailed;
    case storage::GuardOutcome::kNoPermission:
    case storage::GuardOutcome::kNoLocks:
      Complain(messages::UnguardedMessage(guard.failure(), HereText()) + messages::kUnguardedNothingRestored);
      return kFailed;
  }
  // A sale left half done is undone first, as the program's start undoes it.
  storage::Recovery recovery;
  const storage::Status undone = storage::RollBackInterruptedAction(fs, store::kJournalFile, &recovery);
  if (recovery.rolled_back) Say(messages::HalfSaleUndoneBeforeRestoreText());
  if (recovery.damaged && recovery.set_aside)
    Say(messages::SetAsideMessage(store::kJournalFile, recovery.set_aside_as));
  if (!undone.ok()) Complain(messages::Message(undone));

  const copies::RestoreOutcome outcome = copies::Restore(fs, FindAsked(fs, asked), std::time(nullptr));
  const std::string text = messages::RestoreText(outcome, asked);
  int code = 0;
  if (outcome.result == copies::RestoreOutcome::Result::kRestored) {
    Say(text);
  } else {
    Complain(text);
    code = kFailed;
  }
  const storage::Status released = guard.Release();
  if (!released.ok()) Complain(messages::Message(released));
  return code;
}

}  // namespace

bool IsCopyCommand(const QString& command) { return command == "copias" || command == "restaurar"; }

int RunCopyCommand(const QStringList& args, storage::FileSystem& fs) {
  const bool list = args[0] == "copias" && args.size() == 1;
  const bool restore = args[0] == "restaurar" && args.size() == 2;
  if (!list && !restore) return kUsage;
  if (!FolderKeepsItsData(fs)) return kFailed;
  return list ? ListCopies(fs) : RestoreCopy(fs, args[1].toStdString());
}

}  // namespace data_tool
