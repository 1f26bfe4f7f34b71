/*
 * Writes a holder note as key=value lines and reads it back, skipping what it cannot use so that a
 * damaged note still yields its other fields.
 */
#include "storage/holder_note.h"

#include <charconv>

namespace storage {
namespace {

// A value must stay on its line whatever the host or user name holds.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// The whole value must be a non-negative number that fits: an empty one, "12x" and "-1" are
// refused, and *value is then left alone.
bool ParseInteger(std::string_view text, int64_t* value) {
  int64_t parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed < 0) return false;
  *value = parsed;
  return true;
}

}  // namespace

std::string FormatHolderNote(const HolderNote& note) {
  return "host=" + OneLine(note.host) + "\nuser=" + OneLine(note.user) + "\npid=" + std::to_string(note.process_id) +
         "\nsince=" + std::to_string(static_cast<int64_t>(note.since)) + "\n";
}

HolderNote ParseHolderNote(std::string_view text) {
  HolderNote note;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without its newline is still read, and the empty rest ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Split at the first '=', so a value may hold more of them; of a repeated key the last usable
    // line counts.
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    int64_t number = 0;
    if (key == "host") {
      note.host = value;
    } else if (key == "user") {
      note.user = value;
    } else if (key == "pid" && ParseInteger(value, &number)) {
      note.process_id = number;
    } else if (key == "since" && ParseInteger(value, &number)) {
      note.since = static_cast<std::time_t>(number);
    }
  }
  return note;
}

}  // namespace storage
