#include "server/password_file.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace server {
namespace {

using store::PasswordLookup;

// The folder of libpq's Unix socket when the connection names no host: a host written
// as that folder is looked up as "localhost" (Debian's libpq: its pg_config_manual.h).
#ifdef _WIN32
constexpr const char* kDefaultSocketFolder = "";
#else
constexpr const char* kDefaultSocketFolder = "/var/run/postgresql";
#endif

// A field of a password file's line: ':' and '\' are written with a '\' before them.
std::string Escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c == ':' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A connection option as libpq settled it (defaults and the environment applied).
std::string Option(pg_conn* conn, const char* keyword) {
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(conn), &PQconninfoFree);
  for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o) {
    if (std::strcmp(o->keyword, keyword) == 0) return o->val ? o->val : "";
  }
  return std::string();
}

PasswordLookup::FileState StateOf(const std::string& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return PasswordLookup::FileState::kMissing;
  if (error) return PasswordLookup::FileState::kUnreadable;
  if (status.type() != std::filesystem::file_type::regular) return PasswordLookup::FileState::kNotAFile;
#ifndef _WIN32
  // libpq's own rule: a file that its group or others may use at all is ignored.
  using std::filesystem::perms;
  if ((status.permissions() & (perms::group_all | perms::others_all)) != perms::none) {
    return PasswordLookup::FileState::kTooOpen;
  }
#endif
  if (!std::ifstream(file)) return PasswordLookup::FileState::kUnreadable;
  return PasswordLookup::FileState::kNoLine;
}

}  // namespace

PasswordLookup LookUpPassword(pg_conn* conn) {
  PasswordLookup lookup;
  std::string host = PQhost(conn) ? PQhost(conn) : "";
  if (host.empty() || host == kDefaultSocketFolder) host = "localhost";
  std::string port = PQport(conn) ? PQport(conn) : "";
  if (port.empty()) port = "5432";
  const std::string base = PQdb(conn) ? PQdb(conn) : "";
  const std::string user = PQuser(conn) ? PQuser(conn) : "";
  lookup.line = Escaped(host) + ":" + Escaped(port) + ":" + Escaped(base) + ":" + Escaped(user);
  // A password that libpq had before any file (PGPASSWORD): no file was read.
  if (!Option(conn, "password").empty()) return lookup;
  lookup.file = Option(conn, "passfile");
  lookup.state = StateOf(lookup.file);
#ifdef _WIN32
  // libpq joins %APPDATA%\postgresql and pgpass.conf with a '/': the user reads the
  // path as Windows writes it.
  std::replace(lookup.file.begin(), lookup.file.end(), '/', '\\');
#endif
  return lookup;
}

}  // namespace server
