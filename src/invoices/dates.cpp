/*
 * Checks day-first text into a calendar date, writes a date back as text, and converts between
 * dates and a running count of days. ReadDate moves one position through the trimmed text, lets
 * ReadDigits take each number, and accepts the result only after the leap-year and month-length
 * tests. DayNumber and DateOfDay undo each other, so the shift 719468 and the March-based year
 * must stay the same in both.
 */
#include "invoices/dates.h"

#include <cstdio>

namespace invoices {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads `most` digits at most, `least` at least, from text[*pos].
bool ReadDigits(std::string_view text, size_t* pos, size_t least, size_t most, int* value) {
  size_t n = 0;
  *value = 0;
  while (*pos < text.size() && n < most && text[*pos] >= '0' && text[*pos] <= '9') {
    *value = *value * 10 + (text[*pos] - '0');
    ++*pos;
    ++n;
  }
  // A digit straight after the run fails it, so "123/1/2027" is refused rather than read as day
  // 12.
  return n >= least && (*pos >= text.size() || text[*pos] < '0' || text[*pos] > '9');
}

}  // namespace

std::optional<Date> ReadDate(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  size_t pos = 0;
  Date date;
  if (!ReadDigits(text, &pos, 1, 2, &date.day) || pos >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != '/' && separator != '-' && separator != '.') return std::nullopt;
  if (!ReadDigits(text, &pos, 1, 2, &date.month) || pos >= text.size() || text[pos++] != separator) {
    return std::nullopt;
  }
  if (!ReadDigits(text, &pos, 4, 4, &date.year) || pos != text.size()) return std::nullopt;
  // The month's range is tested before DaysIn is called, which keeps its table index in bounds.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysIn(date.month, date.year)) {
    return std::nullopt;
  }
  return date;
}

// The civil calendar's day count (proleptic Gregorian), after H. Hinnant's days_from_civil.
int64_t DayNumber(const Date& date) {
  // January and February count with the year before, which puts 29 February at the end of the
  // counted year. For 1 January 1970, y is 1969, era 4, day_of_year 306 and day_of_era 135080:
  // 584388 + 135080 - 719468 gives 0.
  const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates towards zero; taking off 399 first makes negative years round down to their
  // own era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  const int64_t day_of_year = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

Date DateOfDay(int64_t day) {
  day += 719468;
  const int64_t era = (day >= 0 ? day : day - 146096) / 146097;
  const int64_t day_of_era = day - era * 146097;
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0: day_of_year 306 gives mp 10, which becomes January, day 1.
  const int64_t mp = (5 * day_of_year + 2) / 153;
  Date date;
  date.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int>(year_of_era + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::string FormatDate(const Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  return text;
}

}  // namespace invoices
