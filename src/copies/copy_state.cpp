/*
 * Keeps the record of each place's copies as tab-separated text and turns that text back into
 * CopiesState. WriteState puts a fixed first line before one line a place and hands the whole text
 * to WriteWholeFile; ReadState checks that first line, splits the further lines with Fields and
 * stores them through Of. The two must stay in step: a field added by WriteState alone makes
 * ReadState skip every line.
 */
#include "copies/copy_state.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "copies/file_copy.h"
#include "storage/today.h"

namespace copies {

using storage::FileOperation;
using storage::Status;

namespace {

constexpr size_t kLongestState = 256 * 1024;
// A file whose first line differs from this is read as an empty state, so a change here makes the
// program forget what earlier files say.
constexpr std::string_view kFirstLine = "quelvaro estado de copias 1";

// The operations as the file writes them: words that stay, whatever the enum's order.
struct OperationWord {
  FileOperation operation;
  const char* word;
};
constexpr OperationWord kOperationWords[] = {
    {FileOperation::kNone, "-"},
    {FileOperation::kExists, "comprobar"},
    {FileOperation::kOpen, "abrir"},
    {FileOperation::kRead, "leer"},
    {FileOperation::kWrite, "escribir"},
    {FileOperation::kLength, "medir"},
    {FileOperation::kFlush, "guardar"},
    {FileOperation::kTruncate, "acortar"},
    {FileOperation::kClose, "cerrar"},
    {FileOperation::kRename, "renombrar"},
    {FileOperation::kRemove, "eliminar"},
    {FileOperation::kSyncFolder, "asegurar"},
    {FileOperation::kLock, "reservar"},
    {FileOperation::kMakeFolder, "crear-carpeta"},
    {FileOperation::kListFolder, "leer-carpeta"},
    {FileOperation::kRemoveFolder, "eliminar-carpeta"},
};

const char* WordOf(FileOperation operation) {
  for (const OperationWord& w : kOperationWords) {
    if (w.operation == operation) return w.word;
  }
  return "-";
}

// An unknown word gives kNone and not a failure, so its line still counts with its times and code.
FileOperation OperationOf(std::string_view word) {
  for (const OperationWord& w : kOperationWords) {
    if (word == w.word) return w.operation;
  }
  return FileOperation::kNone;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  // from_chars stops at the first character that does not belong to the number, so `end` must be
  // the end of the text: "12x" is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    // Only one tab is skipped, so two in a row leave an empty field between them, as for a place
    // with no file to name.
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

bool PlaceState::operator==(const PlaceState& other) const {
  return place == other.place && last_copy == other.last_copy && last_failure == other.last_failure &&
         why.file() == other.why.file() && why.operation() == other.why.operation() &&
         why.error_code() == other.why.error_code() && told_day == other.told_day;
}

// The reference points into the vector: it holds only until a later call adds another place.
PlaceState& CopiesState::Of(const std::string& place) {
  for (PlaceState& p : places) {
    if (p.place == place) return p;
  }
  places.push_back(PlaceState());
  places.back().place = place;
  return places.back();
}

int DayKey(std::time_t moment) {
  const std::tm local = storage::LocalTime(moment);
  // tm_year counts from 1900 and tm_mon from 0: 12 March 2026 has 126, 2 and 12, which gives
  // 20260312.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// One line a place: the place, the last copy, the last failure, its operation, code and
// file, the day last told; tab between them.
Status WriteState(storage::FileSystem& fs, const CopiesState& state) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const PlaceState& p : state.places) {
    text += p.place + "\t" + std::to_string(static_cast<int64_t>(p.last_copy)) + "\t" +
            std::to_string(static_cast<int64_t>(p.last_failure)) + "\t" + WordOf(p.why.operation()) + "\t" +
            std::to_string(p.why.error_code()) + "\t" + p.why.file() + "\t" + std::to_string(p.told_day) + "\n";
  }
  return WriteWholeFile(fs, kStateFile, text);
}

Status ReadState(storage::FileSystem& fs, CopiesState* state) {
  // Cleared before anything can fail, so old entries never stay beside an error.
  state->places.clear();
  std::string text;
  Status status = ReadSmallFile(fs, kStateFile, kLongestState, &text);
  if (!status.ok()) return status.error_code() == ENOENT ? Status::OK() : status;
  std::string_view rest = text;
  bool first = true;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;  // a last line cut short says nothing
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (first) {
      first = false;
      if (line != kFirstLine) return Status::OK();
      continue;
    }
    const std::vector<std::string_view> fields = Fields(line);
    PlaceState p;
    int64_t last_copy = 0;
    int64_t last_failure = 0;
    int code = 0;
    // A line with another count of fields, no place or a number that does not parse is skipped
    // alone; the others still count.
    if (fields.size() != 7 || fields[0].empty() || !ParseNumber(fields[1], &last_copy) ||
        !ParseNumber(fields[2], &last_failure) || !ParseNumber(fields[4], &code) ||
        !ParseNumber(fields[6], &p.told_day)) {
      continue;
    }
    p.place = std::string(fields[0]);
    p.last_copy = static_cast<std::time_t>(last_copy);
    p.last_failure = static_cast<std::time_t>(last_failure);
    if (code != 0) p.why = Status::IOError(std::string(fields[5]), OperationOf(fields[3]), code);
    // When a place has two lines, the later one replaces the earlier.
    state->Of(p.place) = p;
  }
  return Status::OK();
}

}  // namespace copies
