#pragma once
// "quelvaro.servidor": a data folder that holds it keeps its data on the PostgreSQL
// server that it names, in one libpq connection string (keywords or a URI), over as
// many lines as wanted; '#' starts a comment outside quotes.
//
// The file may sit on a folder that others can read, so it never holds a password:
// one found there is refused (it belongs in libpq's password file, or PGPASSFILE).

#include <string>

#include "server/connection.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace server {

inline constexpr const char* kSettingsFile = "quelvaro.servidor";

// What the folder says of its data.
enum class DataPlace {
  kFolder,   // no settings file: the data files of the folder
  kServer,   // the server of the settings
  kRefused,  // a settings file that cannot be used; `refusal` says why
};

// Why a settings file cannot be used (the user's words for it are in src/messages).
enum class SettingsRefusal {
  kNone,
  kUnusable,  // no connection string that libpq can read; `refusal_words` are libpq's
  kPassword,  // it holds a password
};

struct ServerChoice {
  DataPlace place = DataPlace::kFolder;
  ConnectionSettings settings;
  SettingsRefusal refusal = SettingsRefusal::kNone;
  std::string refusal_words;
};

// Reads the folder's settings file through `fs`. A file that cannot be read is a
// failure (the status); one that can be read but not used is kRefused.
storage::Status ChooseDataPlace(storage::FileSystem& fs, ServerChoice* choice);

// The same, from the file's text.
ServerChoice SettingsFromText(const std::string& text);

}  // namespace server
