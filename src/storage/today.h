#pragma once

#include <ctime>
#include <string>

namespace storage {

// Today's local date as dd/mm/yyyy.
std::string TodayText();
// The same form for any moment, for callers that bring their own clock.
std::string DateText(std::time_t moment);
// A moment in local time, on every platform.
std::tm LocalTime(std::time_t moment);

}  // namespace storage
