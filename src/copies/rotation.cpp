/*
 * Decides which copies a place keeps and removes the others. Rotate lists the folders, passes the
 * sequence and time of the whole copies to KeptByRule and removes those left unmarked, then the
 * folders without a manifest. The sequence gives the order of the copies, and their local dates
 * give the day and month they stand for.
 */
#include "copies/rotation.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "copies/copy_check.h"
#include "copies/make_copy.h"
#include "storage/today.h"

namespace copies {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DayNumber(int year, int month, int day) {
  // Years are counted from March, so that a leap day comes last. 1970-01-01 becomes year 1969, era
  // 4, year_of_era 369, day_of_year 306 and day_of_era 135080; 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

struct LocalDay {
  int64_t day;    // days since 1970 of the local date
  int64_t month;  // months since year 0 of the local date
};

LocalDay DayOf(std::time_t moment) {
  const std::tm local = storage::LocalTime(moment);
  return {DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
          int64_t{local.tm_year + 1900} * 12 + local.tm_mon};
}

}  // namespace

std::vector<bool> KeptByRule(const std::vector<DatedCopy>& copies, std::time_t now) {
  std::vector<bool> kept(copies.size(), false);
  std::vector<size_t> newest_first(copies.size());
  for (size_t i = 0; i < copies.size(); ++i) newest_first[i] = i;
  std::sort(newest_first.begin(), newest_first.end(),
            [&](size_t a, size_t b) { return copies[a].sequence > copies[b].sequence; });
  const LocalDay today = DayOf(now);
  std::map<int64_t, bool> day_taken;
  std::map<int64_t, bool> month_taken;
  for (size_t rank = 0; rank < newest_first.size(); ++rank) {
    const size_t i = newest_first[rank];
    // A copy kept here still takes its day and month below, so the rules overlap and do not add
    // up.
    if (rank < static_cast<size_t>(kLastCopiesKept) || copies[i].made > now) kept[i] = true;
    const LocalDay when = DayOf(copies[i].made);
    // With today as day 100 the window runs from 71 to 100, thirty days. Copies come newest first,
    // so the first to reach a day is its newest.
    if (when.day > today.day - kDaysKept && when.day <= today.day && !day_taken[when.day]) {
      day_taken[when.day] = true;
      kept[i] = true;
    }
    // The same window in calendar months: in March it reaches back to April of the year before.
    if (when.month > today.month - kMonthsKept && when.month <= today.month && !month_taken[when.month]) {
      month_taken[when.month] = true;
      kept[i] = true;
    }
  }
  return kept;
}

storage::Status Rotate(storage::FileSystem& fs, const std::string& place, std::time_t now) {
  std::vector<FoundCopy> found;
  storage::Status first = FindCopies(fs, place, &found);
  if (!first.ok()) return first;
  std::vector<DatedCopy> dated;
  // Points into `found` and runs index for index with `dated` and `kept`, so `found` must not
  // change from here on.
  std::vector<const FoundCopy*> whole;
  for (const FoundCopy& copy : found) {
    if (!copy.whole()) continue;
    dated.push_back({copy.manifest.sequence, copy.manifest.made});
    whole.push_back(&copy);
  }
  const std::vector<bool> kept = KeptByRule(dated, now);
  auto remove = [&](const FoundCopy& copy) {
    const storage::Status removed = RemoveCopy(fs, copy.folder);
    if (!removed.ok() && first.ok()) first = removed;
  };
  for (size_t i = 0; i < whole.size(); ++i) {
    if (!kept[i]) remove(*whole[i]);
  }
  // A folder whose manifest is missing or no manifest; one that could not be read for
  // another reason (a file system that refuses for a moment) is left for next time.
  for (const FoundCopy& copy : found) {
    const bool missing = !copy.unread.ok() && copy.unread.error_code() == ENOENT;
    const bool not_a_manifest = copy.unread.ok() && copy.reading == ManifestReading::kNotAManifest;
    if (missing || not_a_manifest) remove(copy);
  }
  return first;
}

}  // namespace copies
