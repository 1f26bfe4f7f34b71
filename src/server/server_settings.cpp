#include "server/server_settings.h"

#include <libpq-fe.h>

#include <memory>
#include <set>
#include <vector>

namespace server {
namespace {

// The text without its comments, its lines joined by spaces, without the spaces around
// it. As in libpq, a quote opens a quoted value only where a value begins (after '=');
// a backslash takes the next character as it is, inside quotes or out.
std::string WithoutComments(const std::string& text) {
  std::string out;
  bool quoted = false;
  bool comment = false;
  bool value_starts = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      comment = false;
      out.push_back(' ');
      continue;
    }
    if (comment) continue;
    if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') {
      out.push_back(c);
      out.push_back(text[++i]);
      value_starts = false;
      continue;
    }
    if (c == '\'' && (quoted || value_starts)) {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      comment = true;
      continue;
    }
    if (c == '=' && !quoted) {
      value_starts = true;
    } else if (c != ' ' && c != '\t') {
      value_starts = false;
    }
    out.push_back(c);
  }
  // A URI takes what follows it as part of its last value: the line break that ends the
  // file, and the spaces before a comment, must not reach it.
  const size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// What the program asks of every connection unless the settings say otherwise: a
// server that does not answer is given up on within seconds, and a connection whose
// other end is gone is noticed by the system within seconds as well.
const std::vector<std::pair<std::string, std::string>>& Defaults() {
  static const std::vector<std::pair<std::string, std::string>> defaults = {
      {"connect_timeout", "5"},     {"keepalives", "1"},        {"keepalives_idle", "10"},
      {"keepalives_interval", "3"}, {"keepalives_count", "3"},  {"tcp_user_timeout", "15000"},
      {"application_name", "quelvaro"},
  };
  return defaults;
}

// "servidor.local:5432, base quelvaro", from what the settings give.
std::string Describe(const std::vector<std::pair<std::string, std::string>>& keywords) {
  std::string host = "localhost";
  std::string port;
  std::string dbname;
  for (const auto& [keyword, value] : keywords) {
    if (keyword == "host" || (keyword == "hostaddr" && host == "localhost")) host = value;
    if (keyword == "port") port = value;
    if (keyword == "dbname") dbname = value;
  }
  std::string name = host + (port.empty() ? "" : ":" + port);
  if (!dbname.empty()) name += ", base " + dbname;
  return name;
}

}  // namespace

ServerChoice SettingsFromText(const std::string& text) {
  ServerChoice choice;
  choice.place = DataPlace::kRefused;
  const std::string conninfo = WithoutComments(text);
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(conninfo.c_str(), &error),
                                                                      &PQconninfoFree);
  if (!options) {
    std::string reason = error ? error : "";
    if (error) PQfreemem(error);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    choice.refusal = "El archivo \"" + std::string(kSettingsFile) +
                     "\" no es una conexión con un servidor de datos que se pueda usar: " + reason + ".";
    return choice;
  }
  std::vector<std::pair<std::string, std::string>> given;
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    if (std::string(o->keyword) == "password") {
      choice.refusal = "El archivo \"" + std::string(kSettingsFile) +
                       "\" contiene una contraseña, y no debe guardarla: puede estar en una carpeta que otros leen. "
                       "Quite la contraseña de ese archivo y póngala en el archivo de contraseñas de PostgreSQL "
                       "(en Linux \"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en el archivo "
                       "que indique la variable PGPASSFILE.";
      return choice;
    }
    given.emplace_back(o->keyword, o->val);
  }
  std::set<std::string> named;
  for (const auto& entry : given) named.insert(entry.first);
  for (const auto& entry : Defaults()) {
    if (!named.count(entry.first)) choice.settings.keywords.push_back(entry);
  }
  choice.settings.keywords.insert(choice.settings.keywords.end(), given.begin(), given.end());
  choice.settings.server = Describe(given);
  choice.place = DataPlace::kServer;
  return choice;
}

storage::Status ChooseDataPlace(storage::FileSystem& fs, ServerChoice* choice) {
  *choice = ServerChoice{};
  bool exists = false;
  storage::Status status = fs.Exists(kSettingsFile, &exists);
  if (!status.ok() || !exists) return status;
  std::unique_ptr<storage::File> file;
  status = fs.Open(kSettingsFile, storage::OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  int64_t length = 0;
  status = file->Length(&length);
  std::string text;
  if (status.ok()) {
    // A settings file is a line or two; a huge one is no settings file.
    text.resize(static_cast<size_t>(std::min<int64_t>(length, 64 * 1024)));
    size_t got = 0;
    status = file->ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()), &got);
    text.resize(got);
  }
  storage::Status closed = file->Close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  *choice = SettingsFromText(text);
  return storage::Status::OK();
}

}  // namespace server
