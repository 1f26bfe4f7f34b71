#pragma once
// Which copies a place keeps: the last 10; the newest of each of the last 30 days; the
// newest of each of the last 12 months. The others go. A copy that is kept is never
// changed; a copy whose time lies after now (the clock was set back since) is kept, as
// no rule can place it; a folder with a copy's name and no whole manifest (a copy never
// finished) is no copy and goes too; a later program's copy is left alone.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

inline constexpr int kLastCopiesKept = 10;
inline constexpr int kDaysKept = 30;
inline constexpr int kMonthsKept = 12;

struct DatedCopy {
  int64_t sequence = 0;
  std::time_t made = 0;
};

// For each copy, whether the rule keeps it at `now` (days and months in local time).
std::vector<bool> KeptByRule(const std::vector<DatedCopy>& copies, std::time_t now);

// Removes from `place` what the rule does not keep (see above). The first failure is
// returned; the rest is still tried.
storage::Status Rotate(storage::FileSystem& fs, const std::string& place, std::time_t now);

}  // namespace copies
