#pragma once
// Dates as the front desk types them and the files keep them: free text, read here as
// day, month and year where it can be.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace invoices {

struct Date {
  int day = 1;
  int month = 1;
  int year = 1970;
  friend bool operator==(const Date&, const Date&) = default;
};

// A date written day first: the day and the month in one or two digits, the year in
// four, with "/" (or "-", or ".", the same both times) between them, and spaces around
// it: "03/01/2027", "3/1/2027", "03-01-2027". Nothing for anything else, a two-digit
// year included, or for a day that its month lacks ("31/04/2026", "29/02/2027").
std::optional<Date> ReadDate(std::string_view text);

// Days since 1 January 1970 (negative before it), so that dates can be counted apart.
int64_t DayNumber(const Date& date);
Date DateOfDay(int64_t day);

// dd/mm/yyyy, the form of TodayText.
std::string FormatDate(const Date& date);

}  // namespace invoices
