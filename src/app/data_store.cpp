/*
 * Picks the store that holds the program's data and hands it to the caller, or tells the user why
 * there is none and returns null. With the server mode built in, the folder's settings are read
 * first and decide between folder files, a server and a refusal; without it the folder is the only
 * choice. The folder path goes through one helper that settles an interrupted restore before a
 * store exists.
 */
#include "app/data_store.h"

#include "copies/restore.h"
#include "messages/copy_messages.h"
#include "messages/show_failure.h"
#include "store/file_store.h"
#ifdef QUELVARO_WITH_SERVER
#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#endif

namespace app {

namespace {

// The flag turns true only once the restore check has passed, so a null result leaves it at the
// false that OpenDataStore wrote first.
std::unique_ptr<store::Store> FolderStore(storage::FileSystem& fs, controls::MessageBox& box, bool* folder_files) {
  bool finished = false;
  const storage::Status status = copies::FinishPendingRestore(fs, &finished);
  if (!status.ok()) {
    messages::Tell(box, messages::PendingRestoreFailedText(status));
    return nullptr;
  }
  if (finished) messages::Tell(box, messages::PendingRestoreFinishedText());
  if (folder_files) *folder_files = true;
  return std::make_unique<store::FileStore>(fs);
}

}  // namespace

#ifndef QUELVARO_WITH_SERVER
// A program built without the server mode keeps its data in the folder's files.
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& box, bool* folder_files) {
  if (folder_files) *folder_files = false;
  return FolderStore(fs, box, folder_files);
}
#else
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& box, bool* folder_files) {
  if (folder_files) *folder_files = false;
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(fs, &choice);
  if (!read.ok()) {
    messages::Tell(box, messages::Message(read));
    return nullptr;
  }
  switch (choice.place) {
    case server::DataPlace::kFolder:
      return FolderStore(fs, box, folder_files);
    case server::DataPlace::kServer:
      return std::make_unique<server::ServerStore>(choice.settings, fs);
    // Leaves the switch for the refusal message below, which needs the whole choice to word the
    // reason.
    case server::DataPlace::kRefused:
      break;
  }
  messages::Tell(box, messages::SettingsRefusalText(choice));
  return nullptr;
}
#endif

}  // namespace app
