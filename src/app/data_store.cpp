#include "app/data_store.h"

#include "store/file_store.h"
#ifdef QUELVARO_WITH_SERVER
#include "messages/server_messages.h"
#include "messages/show_failure.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#endif

namespace app {

#ifndef QUELVARO_WITH_SERVER
// A program built without the server mode keeps its data in the folder's files.
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox&) {
  return std::make_unique<store::FileStore>(fs);
}
#else
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& box) {
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(fs, &choice);
  if (!read.ok()) {
    messages::Tell(box, messages::Message(read));
    return nullptr;
  }
  switch (choice.place) {
    case server::DataPlace::kFolder:
      return std::make_unique<store::FileStore>(fs);
    case server::DataPlace::kServer:
      return std::make_unique<server::ServerStore>(choice.settings, fs);
    case server::DataPlace::kRefused:
      break;
  }
  messages::Tell(box, messages::SettingsRefusalText(choice));
  return nullptr;
}
#endif

}  // namespace app
