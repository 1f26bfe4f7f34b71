#include "app/data_store.h"

#include "store/file_store.h"
#ifdef QUELVARO_WITH_SERVER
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
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& messages) {
  server::ServerChoice choice;
  const storage::Status read = server::ChooseDataPlace(fs, &choice);
  const auto tell = [&](const std::string& prompt) {
    messages.Show(prompt, controls::kApplicationTitle, controls::MessageButtons::kOk);
  };
  if (!read.ok()) {
    tell(read.Message());
    return nullptr;
  }
  switch (choice.place) {
    case server::DataPlace::kFolder:
      return std::make_unique<store::FileStore>(fs);
    case server::DataPlace::kServer:
      return std::make_unique<server::ServerStore>(choice.settings);
    case server::DataPlace::kRefused:
      break;
  }
  tell(choice.refusal);
  return nullptr;
}
#endif

}  // namespace app
