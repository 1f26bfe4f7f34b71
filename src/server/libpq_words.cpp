#include "server/libpq_words.h"

#include <cctype>
#include <cstddef>

namespace server {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsStateCharacter(char c) { return IsUpper(c) || (c >= '0' && c <= '9'); }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Where a severity begins: a word of capitals right before ":  " (libpq writes the
// server's severity as "%s:  ", with two spaces, and nothing else that way); npos when
// the line has none. `end` is set past the two spaces.
size_t FindSeverity(const std::string& line, size_t* end) {
  for (size_t colon = line.find(":  "); colon != std::string::npos; colon = line.find(":  ", colon + 1)) {
    size_t begin = colon;
    while (begin > 0 && IsUpper(line[begin - 1])) --begin;
    const bool word_starts = begin == 0 || line[begin - 1] == ' ';
    if (begin < colon && word_starts) {
      *end = colon + 3;
      return begin;
    }
  }
  return std::string::npos;
}

// Removes every " (0x0000274D/10061)": the Windows code after a system reason.
std::string WithoutWindowsCodes(std::string line) {
  for (size_t at = line.find(" (0x"); at != std::string::npos; at = line.find(" (0x", at)) {
    size_t i = at + 4;
    size_t hex = 0;
    while (i < line.size() && IsHex(line[i])) ++i, ++hex;
    size_t digits = 0;
    if (hex > 0 && i < line.size() && line[i] == '/') {
      ++i;
      while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i, ++digits;
    }
    if (digits > 0 && i < line.size() && line[i] == ')') {
      line.erase(at, i + 1 - at);
    } else {
      at += 4;
    }
  }
  return line;
}

}  // namespace

std::string OneLine(const char* text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) {
    const bool space = *c == '\n' || *c == '\t' || *c == '\r' || *c == ' ';
    if (!space) {
      out.push_back(*c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out;
}

LibpqWords FromLibpqMessage(const char* message) {
  LibpqWords found;
  std::string line = message ? message : "";
  line = line.substr(0, line.find('\n'));
  size_t end = 0;
  const size_t severity = FindSeverity(line, &end);
  if (severity != std::string::npos) {
    // A verbose message: "FATAL:  28P01: the words".
    if (end + 7 <= line.size() && line.compare(end + 5, 2, ": ") == 0 && IsStateCharacter(line[end]) &&
        IsStateCharacter(line[end + 1]) && IsStateCharacter(line[end + 2]) && IsStateCharacter(line[end + 3]) &&
        IsStateCharacter(line[end + 4])) {
      found.sqlstate = line.substr(end, 5);
      end += 7;
    }
    line.erase(severity, end - severity);
  }
  found.words = OneLine(WithoutWindowsCodes(line).c_str());
  return found;
}

}  // namespace server
