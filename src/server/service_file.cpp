#include "server/service_file.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "storage/whole_file.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace server {
namespace {

// A service file is a few sections of a few lines.
constexpr int64_t kMostBytes = 1 << 20;

#ifdef _WIN32
std::string Utf8(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the closing NUL
  return text;
}
#endif

// An environment variable as UTF-8; nothing when it is not set (set but empty counts as
// set, as for libpq).
std::optional<std::string> Environment(const char* name) {
#ifdef _WIN32
  const std::wstring wide_name(name, name + std::string_view(name).size());
  const wchar_t* value = _wgetenv(wide_name.c_str());
  if (value == nullptr) return std::nullopt;
  return Utf8(value);
#else
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

// The folder of the user's own libpq files (pqGetHomeDirectory).
std::optional<std::string> UserFolder() {
#ifdef _WIN32
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path) != S_OK) return std::nullopt;
  return Utf8(path) + "/postgresql";
#else
  std::optional<std::string> home = Environment("HOME");
  if (home && !home->empty()) return home;
  passwd entry = {};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return std::nullopt;
  return std::string(found->pw_dir);
#endif
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The sections called `name` in `file`; false when the file cannot be read.
bool ReadSections(storage::FileSystem& fs, const std::string& file, const std::string& name, ServiceSection* section) {
  std::string text;
  bool too_long = false;  // only the start of a huge one is read
  if (!storage::ReadWholeFile(fs, file, kMostBytes, &text, &too_long).ok()) return false;
  bool inside = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trimmed(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // libpq compares the name and the "]" after it, and ignores what follows.
      inside = line.substr(1).starts_with(name) && line.size() > name.size() + 1 && line[name.size() + 1] == ']';
      if (inside) section->found = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inside || equals == std::string_view::npos) continue;
    section->entries.push_back({std::string(Trimmed(line.substr(0, equals))), std::string(line.substr(equals + 1))});
  }
  if (section->found) section->file = file;
  return true;
}

bool Exists(storage::FileSystem& fs, const std::string& file) {
  bool exists = false;
  return fs.Exists(file, &exists).ok() && exists;
}

}  // namespace

ServiceSection FindService(storage::FileSystem& fs, const std::string& name) {
  ServiceSection section;
  std::optional<std::string> user_file = Environment("PGSERVICEFILE");
  if (!user_file) {
    const std::optional<std::string> folder = UserFolder();
    if (folder && Exists(fs, *folder + "/.pg_service.conf")) user_file = *folder + "/.pg_service.conf";
  }
  if (user_file) {
    if (!ReadSections(fs, *user_file, name, &section)) return ServiceSection{};
    if (section.found) return section;
    section = ServiceSection{};
  }
  std::optional<std::string> system_folder = Environment("PGSYSCONFDIR");
#ifdef QUELVARO_LIBPQ_SYSCONFDIR
  if (!system_folder) system_folder = QUELVARO_LIBPQ_SYSCONFDIR;
#endif
  if (!system_folder || !Exists(fs, *system_folder + "/pg_service.conf")) return section;
  if (!ReadSections(fs, *system_folder + "/pg_service.conf", name, &section)) return ServiceSection{};
  return section;
}

}  // namespace server
