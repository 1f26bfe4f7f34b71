#include "server/server_settings.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "server/conninfo_entries.h"
#include "server/service_file.h"
#include "storage/whole_file.h"

namespace server {
namespace {

using Keywords = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The keywords whose value is a secret: the login's password and the passphrase of the
// desk's key.
bool IsPasswordKeyword(std::string_view keyword) { return keyword == "password" || keyword == "sslpassword"; }

// The first entry that gives a password a value.
const ConninfoEntry* PasswordIn(const std::vector<ConninfoEntry>& entries) {
  for (const ConninfoEntry& entry : entries) {
    if (IsPasswordKeyword(entry.keyword) && !entry.value.empty()) return &entry;
  }
  return nullptr;
}

// The file's text, as the connection string that libpq is given and its comments.
struct SettingsText {
  std::string conninfo;               // without its comments, its lines joined by spaces, trimmed
  std::vector<std::string> comments;  // what follows each '#', up to the end of its line
};

// As in libpq, a quote opens a quoted value only where a value begins (after '='); a
// backslash takes the next character as it is, inside quotes or out.
SettingsText Split(std::string_view text) {
  SettingsText split;
  std::string& out = split.conninfo;
  bool quoted = false;
  bool value_starts = false;
  std::optional<std::string> comment;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (comment) split.comments.push_back(std::move(*comment));
      comment.reset();
      out.push_back(' ');
      continue;
    }
    if (comment) {
      comment->push_back(c);
      continue;
    }
    if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') {
      out.push_back(c);
      out.push_back(text[++i]);
      value_starts = false;
      continue;
    }
    if (c == '\'' && (quoted || value_starts)) {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      comment.emplace();
      continue;
    }
    if (c == '=' && !quoted) {
      value_starts = true;
    } else if (c != ' ' && c != '\t') {
      value_starts = false;
    }
    out.push_back(c);
  }
  if (comment) split.comments.push_back(std::move(*comment));
  // A URI takes what follows it as part of its last value: the line break that ends the
  // file, and the spaces before a comment, must not reach it.
  const size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) {
    out.clear();
  } else {
    out = out.substr(first, out.find_last_not_of(" \t") - first + 1);
  }
  return split;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The password keyword that a comment would give libpq a value for, were its '#' taken
// away: "password" or "sslpassword" (in any case: a comment is read by people) followed
// by '=' and a value, or a URI with a password in it. Empty when there is none.
std::string PasswordInComment(std::string_view comment) {
  std::string lower(comment);
  for (char& c : lower) c = Lower(c);
  constexpr std::string_view kWord = "password";
  for (size_t at = lower.find(kWord); at != std::string::npos; at = lower.find(kWord, at + 1)) {
    const std::vector<ConninfoEntry> entries = ConninfoEntries(std::string_view(lower).substr(at));
    if (entries.empty() || entries.front().keyword != kWord || entries.front().value.empty()) continue;
    return at >= 3 && lower.compare(at - 3, 3, "ssl") == 0 ? "sslpassword" : "password";
  }
  for (size_t at = comment.find("postgres"); at != std::string::npos; at = comment.find("postgres", at + 1)) {
    const std::string_view rest = comment.substr(at);
    if (!IsConninfoUri(rest)) continue;
    const std::vector<ConninfoEntry> entries = ConninfoEntries(rest.substr(0, rest.find_first_of(" \t")));
    if (const ConninfoEntry* found = PasswordIn(entries)) return found->keyword;
  }
  return std::string();
}

// What the program asks of every connection unless the settings say otherwise: a
// server that does not answer is given up on within seconds, and a connection whose
// other end is gone is noticed by the system within seconds as well.
const Keywords& Defaults() {
  static const Keywords defaults = {
      {"connect_timeout", "5"},         {"keepalives", "1"},       {"keepalives_idle", "10"},
      {"keepalives_interval", "3"},     {"keepalives_count", "3"}, {"tcp_user_timeout", "15000"},
      {"application_name", "quelvaro"},
  };
  return defaults;
}

// "servidor.local:5432, base quelvaro", from what the settings give.
std::string Describe(const Keywords& keywords) {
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

ServerChoice Refused(SettingsRefusal refusal, std::string words = std::string()) {
  ServerChoice choice;
  choice.place = DataPlace::kRefused;
  choice.refusal = refusal;
  choice.refusal_words = std::move(words);
  return choice;
}

ServerChoice PasswordFound(FoundPassword::Place place, std::string keyword) {
  ServerChoice choice = Refused(SettingsRefusal::kPassword);
  choice.password.place = place;
  choice.password.keyword = std::move(keyword);
  return choice;
}

}  // namespace

ServerChoice SettingsFromText(const std::string& text, storage::FileSystem& fs) {
  std::string_view content = text;
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  const SettingsText split = Split(content);
  for (const std::string& comment : split.comments) {
    std::string keyword = PasswordInComment(comment);
    if (!keyword.empty()) return PasswordFound(FoundPassword::Place::kComment, std::move(keyword));
  }
  // Every value written counts, also one that a later one replaces; libpq's own reading
  // below gives the values that count for the connection.
  const std::vector<ConninfoEntry> entries = ConninfoEntries(split.conninfo);
  if (const ConninfoEntry* found = PasswordIn(entries)) {
    return PasswordFound(FoundPassword::Place::kConnection, found->keyword);
  }

  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(split.conninfo.c_str(), &error),
                                                                       &PQconninfoFree);
  if (!options) {
    std::string reason = error ? error : "";
    if (error) PQfreemem(error);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return Refused(SettingsRefusal::kUnusable, std::move(reason));
  }
  Keywords given;
  std::string service;
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    if (IsPasswordKeyword(o->keyword)) return PasswordFound(FoundPassword::Place::kConnection, o->keyword);
    if (std::string_view(o->keyword) == "service") service = o->val;
    given.emplace_back(o->keyword, o->val);
  }
  // Nothing given (an empty file, only comments, "postgresql://"): libpq's defaults.
  if (given.empty()) return Refused(SettingsRefusal::kNoServer);

  // What libpq takes from the service: the keywords that the file leaves out.
  std::set<std::string> named;
  for (const auto& entry : given) named.insert(entry.first);
  Keywords effective = given;
  for (const ConninfoEntry& entry : entries) {
    if (entry.keyword != "service" || entry.value.empty()) continue;
    const ServiceSection section = FindService(fs, entry.value);
    if (const ConninfoEntry* found = PasswordIn(section.entries)) {
      ServerChoice choice = PasswordFound(FoundPassword::Place::kService, found->keyword);
      choice.password.service = entry.value;
      choice.password.service_file = section.file;
      return choice;
    }
    if (entry.value != service) continue;
    for (const ConninfoEntry& line : section.entries) {
      if (named.insert(line.keyword).second) effective.emplace_back(line.keyword, line.value);
    }
  }

  ServerChoice choice;
  for (const auto& entry : Defaults()) {
    if (!named.count(entry.first)) choice.settings.keywords.push_back(entry);
  }
  choice.settings.keywords.insert(choice.settings.keywords.end(), given.begin(), given.end());
  choice.settings.server = Describe(effective);
  choice.place = DataPlace::kServer;
  return choice;
}

storage::Status ChooseDataPlace(storage::FileSystem& fs, ServerChoice* choice) {
  *choice = ServerChoice{};
  bool exists = false;
  storage::Status status = fs.Exists(kSettingsFile, &exists);
  if (!status.ok() || !exists) return status;
  std::string text;
  // A settings file is a line or two; of a huge one, which is no settings file, only
  // the start is read.
  bool too_long = false;
  status = storage::ReadWholeFile(fs, kSettingsFile, 64 * 1024, &text, &too_long);
  if (!status.ok()) return status;
  *choice = SettingsFromText(text, fs);
  return storage::Status::OK();
}

}  // namespace server
