#pragma once
// Who holds a data folder: the program that takes the folder's lock writes this into the
// lock file, and a second start reads it to say where and since when the data are open.
// Information only: the lock decides, the note may be missing, old or half written.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace storage {

struct HolderNote {
  std::string host;
  std::string user;
  int64_t process_id = 0;
  std::time_t since = 0;  // 0 when not known

  bool operator==(const HolderNote&) const = default;
};

// One "key=value" line a field (host, user, pid, since as seconds since 1970, UTC).
std::string FormatHolderNote(const HolderNote& note);
// Fields missing, unknown or malformed are left empty; never fails.
HolderNote ParseHolderNote(std::string_view text);

}  // namespace storage
