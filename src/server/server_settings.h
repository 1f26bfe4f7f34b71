#pragma once
// "quelvaro.servidor": a data folder that holds it keeps its data on the PostgreSQL
// server that it names, in one libpq connection string (keywords or a URI), over as
// many lines as wanted; '#' starts a comment outside quotes. A UTF-8 byte order mark at
// its start (Notepad's "UTF-8 con BOM") is no part of it.
//
// The file may sit on a folder that others can read, so it never holds a password, in
// any form that libpq reads: `password` or `sslpassword` (the key's passphrase), a URI's
// user:password@ or ?password=, a value that a later one replaces, one written in a
// comment, or one in the section of libpq's service file that its `service` names. Any
// is refused; the password belongs in libpq's password file (or PGPASSFILE). A file that
// names no server (empty, or only comments) is refused too: it would mean libpq's
// defaults, whatever they reach.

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
  kNoServer,  // empty, or only comments
  kUnusable,  // no connection string that libpq can read; `refusal_words` are libpq's
  kPassword,  // it holds a password (`password` says where), or a service that it names does
};

// Where a password was found (never the password itself), and which one.
struct FoundPassword {
  enum class Place {
    kConnection,  // the connection string
    kComment,     // a comment of the file
    kService,     // the section `service` of the service file `service_file`
  };
  Place place = Place::kConnection;
  std::string keyword;  // "password", or "sslpassword" (the passphrase of the desk's key)
  std::string service;
  std::string service_file;
};

struct ServerChoice {
  DataPlace place = DataPlace::kFolder;
  ConnectionSettings settings;
  SettingsRefusal refusal = SettingsRefusal::kNone;
  std::string refusal_words;
  FoundPassword password;
};

// Reads the folder's settings file through `fs`. A file that cannot be read is a
// failure (the status); one that can be read but not used is kRefused.
storage::Status ChooseDataPlace(storage::FileSystem& fs, ServerChoice* choice);

// The same, from the file's text; a service file is read through `fs`.
ServerChoice SettingsFromText(const std::string& text, storage::FileSystem& fs = storage::RealFileSystem());

}  // namespace server
