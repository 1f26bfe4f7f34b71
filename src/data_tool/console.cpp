#include "console.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace data_tool {
namespace {

#ifdef _WIN32
// The console of the stream, when it is one.
HANDLE ConsoleOf(Stream stream) {
  HANDLE handle = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

// The text as UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Writes it all, in parts that older consoles take (a part never ends inside a
// surrogate pair); false when the console refuses.
bool WriteToConsole(HANDLE console, const std::wstring& text) {
  constexpr size_t kPart = 8192;
  size_t done = 0;
  while (done < text.size()) {
    size_t part = std::min(kPart, text.size() - done);
    if (part < text.size() - done && IS_HIGH_SURROGATE(text[done + part - 1])) --part;
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data() + done, static_cast<DWORD>(part), &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}
#endif

}  // namespace

void WriteLine(Stream stream, const std::string& text) {
  std::FILE* file = stream == Stream::kOutput ? stdout : stderr;
#ifdef _WIN32
  if (HANDLE console = ConsoleOf(stream)) {
    std::fflush(file);  // whatever went through the C library before stays before
    if (WriteToConsole(console, Wide(text + "\n"))) return;
  }
#endif
  std::fputs(text.c_str(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

}  // namespace data_tool
