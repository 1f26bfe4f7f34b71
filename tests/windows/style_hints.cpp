// Prints, as JSON, how the Windows program's Qt tells a double click from two clicks, as
// Windows answers it: Qt's Windows platform plugin takes the interval from
// GetDoubleClickTime() and the distance, on either axis, from
// GetSystemMetrics(SM_CXDOUBLECLK). Under Wine both come from the prefix's
// HKCU\Control Panel\Mouse (DoubleClickSpeed, DoubleClickWidth), read by Wine's own
// rules, with Wine's defaults where it holds nothing usable; asked of Wine itself, they
// are what the program gets. The same JSON as tests/support/style_hints.cpp, which asks
// Qt for the Linux program; the Python driver runs this one for a Windows program.
//
//   style_hints.exe    {"platform": "windows", "mouse_double_click_interval": 500,
//                       "mouse_double_click_distance": 4}

#include <windows.h>

#include <cstdio>

int main() {
  std::printf("{\"platform\": \"windows\", \"mouse_double_click_interval\": %u, \"mouse_double_click_distance\": %d}\n",
              GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK));
  return 0;
}
