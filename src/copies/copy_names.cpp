/*
 * Builds and recognises the names of copy folders, and joins folder and file names. CopyName and
 * HasCopyName share one pattern, so a change to either needs the other.
 */
#include "copies/copy_names.h"

#include <cstdio>

#include "storage/today.h"

namespace copies {
namespace {

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string CopyName(std::time_t made, int n) {
  const std::tm local = storage::LocalTime(made);
  char name[48];
  // Fixed widths keep the name at 17 characters before any suffix; the year is cut to four digits
  // for that.
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d%02d%02d", (local.tm_year + 1900) % 10000, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return n <= 1 ? std::string(name) : std::string(name) + "-" + std::to_string(n);
}

bool HasCopyName(std::string_view name) {
  // yyyy-mm-dd_hhmmss, then perhaps -n
  if (name.size() < 17 || !Digits(name.substr(0, 4)) || name[4] != '-' || !Digits(name.substr(5, 2)) ||
      name[7] != '-' || !Digits(name.substr(8, 2)) || name[10] != '_' || !Digits(name.substr(11, 6))) {
    return false;
  }
  if (name.size() == 17) return true;
  // The suffix needs 1 to 9 digits: "-2" passes, a bare "-" does not.
  return name[17] == '-' && Digits(name.substr(18)) && name.size() <= 17 + 1 + 9;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

}  // namespace copies
