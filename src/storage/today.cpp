#include "storage/today.h"

#include <cstdio>

namespace storage {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  // The thread-safe form has its arguments the other way round on Windows.
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

std::string DateText(std::time_t moment) {
  const std::tm local = LocalTime(moment);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, (local.tm_year + 1900) % 10000);
  return text;
}

std::string TodayText() { return DateText(std::time(nullptr)); }

}  // namespace storage
