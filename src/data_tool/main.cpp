// quelvaro-datos: the command-line companion of the program for a practice whose data
// live on a PostgreSQL server. It uses the "quelvaro.servidor" of the folder it is run
// in, speaks Spanish, and ends with a non-zero exit code on any failure.
//
//   quelvaro-datos preparar           the tables and views in an empty database, or those of
//                                     an earlier version brought up to date; the rights again
//   quelvaro-datos importar CARPETA   the five data files of CARPETA, as they are
//   quelvaro-datos exportar CARPETA   the five data files, into the empty CARPETA
//   quelvaro-datos copias             the copies of the folder's own files, checked (no server)
//   quelvaro-datos restaurar COPIA    one of them put back (no server)

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "console.h"
#include "copy_commands.h"
#include "messages/folder_messages.h"
#include "messages/program_texts.h"
#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/prepare.h"
#include "server/server_settings.h"
#include "server/transfer.h"
#include "storage/file_system.h"
#include "storage/folder_guard.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void Say(const std::string& text) { data_tool::WriteLine(data_tool::Stream::kOutput, text); }
void Complain(const std::string& text) {
  data_tool::WriteLine(data_tool::Stream::kError, messages::kDataToolLead + text);
}

int Usage() {
  Complain(messages::kDataToolUsage);
  return kUsage;
}

// Whether standard error is a terminal, where a person watches the progress; into a file
// or a pipe, only the outcome is written.
bool ErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

// A transfer's progress on a terminal: one line per file, its count of records rewritten
// in place as they go; and the sale that an import undid first, told on standard output
// wherever it goes.
class TerminalProgress final : public server::TransferWatcher {
 public:
  explicit TerminalProgress(bool shown) : shown_(shown) {}

  void Moved(const server::Progress& progress) override {
    if (!shown_) return;
    const std::string line = messages::ProgressText(progress.file, progress.done, progress.total);
    std::fprintf(stderr, "\r%s%s", line.c_str(), progress.finished ? "\n" : "");
    std::fflush(stderr);
  }

  void SaleUndone() override { Say(messages::SaleUndoneText()); }

 private:
  const bool shown_;
};

// The folder to move data from or to becomes the working folder, and its program is
// kept off it meanwhile; false, with the user told why, when it cannot be.
bool TakeFolder(const QString& folder, bool create, storage::FolderGuard& guard) {
  if (create && !QDir().mkpath(folder)) {
    Complain(messages::FolderNotMadeText(folder.toStdString()));
    return false;
  }
  if (!QDir::setCurrent(folder)) {
    Complain(messages::FolderNotEnteredText(folder.toStdString()));
    return false;
  }
  storage::HolderNote me;
  me.host = QSysInfo::machineHostName().toStdString();
  me.user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toStdString();
  me.process_id = QCoreApplication::applicationPid();
  me.since = QDateTime::currentSecsSinceEpoch();
  if (guard.Take(me) == storage::GuardOutcome::kInUse) {
    Complain(messages::InUseMessage(guard.holder(), QDir::current().absolutePath().toStdString()) +
             messages::kCloseTheProgramThere);
    return false;
  }
  return true;
}

// The status of a transfer, told: a refusal in its own words, a failure with its reason.
int Told(const store::Outcome& status, const server::Refusal& refusal, const std::string& done) {
  if (refusal.refused()) {
    Complain(messages::RefusalText(refusal));
    return kFailed;
  }
  if (!status.ok()) {
    Complain(messages::Message(status));
    return kFailed;
  }
  Say(done);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // On Windows Qt takes the arguments from the command line itself, in UTF-16: a folder
  // such as "C:/Clínica" arrives whole whatever the code page.
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args[0];
  if (data_tool::IsCopyCommand(command)) {
    const int code = data_tool::RunCopyCommand(args, storage::RealFileSystem());
    return code == kUsage ? Usage() : code;
  }
  const bool with_folder = command == "importar" || command == "exportar";
  if (!(command == "preparar" && args.size() == 1) && !(with_folder && args.size() == 2)) return Usage();

  storage::FileSystem& fs = storage::RealFileSystem();
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(fs, &choice);
  if (!read.ok()) {
    Complain(messages::Message(read));
    return kFailed;
  }
  if (choice.place == server::DataPlace::kFolder) {
    Complain(messages::NoServerSettingsText(server::kSettingsFile));
    return kFailed;
  }
  if (choice.place == server::DataPlace::kRefused) {
    Complain(messages::SettingsRefusalText(choice));
    return kFailed;
  }
  server::Connection connection(choice.settings);
  server::Refusal refusal;
  if (command == "preparar") {
    server::Preparation preparation;
    const store::Outcome status = server::Prepare(connection, &refusal, &preparation);
    return Told(status, refusal, messages::PreparedText(preparation, connection.server()));
  }

  const QString folder = QDir(args[1]).absolutePath();
  // The folder is left with the files it had: the lock file goes again if it was made here.
  storage::FolderGuard guard(fs, storage::LockFile::kRemovedIfMade);
  if (!TakeFolder(folder, command == "exportar", guard)) return kFailed;
  TerminalProgress progress(ErrorIsTerminal());
  int outcome = 0;
  if (command == "importar") {
    const store::Outcome status = server::Import(connection, fs, &refusal, &progress);
    outcome = Told(status, refusal, messages::ImportedText(folder.toStdString(), connection.server()));
  } else {
    const store::Outcome status = server::Export(connection, fs, &refusal, &progress);
    outcome = Told(status, refusal, messages::ExportedText(connection.server(), folder.toStdString()));
  }
  const storage::Status released = guard.Release();
  if (!released.ok()) Complain(messages::Message(released));
  return outcome;
}
