/*
 * Turns the places file into a list of folder names. ReadPlaces fetches the file under a size
 * limit and hands its text to ParsePlaces, which cuts it at line feeds, trims each piece and drops
 * comments, repeats and the folder of copies itself. An unusable line is skipped and is no error.
 */
#include "copies/places.h"

#include <algorithm>
#include <cerrno>

#include "copies/copy_names.h"
#include "copies/file_copy.h"

namespace copies {
namespace {

constexpr size_t kLongestPlacesFile = 64 * 1024;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The data folder's own folder of copies, named again, is no further place.
bool IsTheCopiesFolder(const std::string& place) {
  // "././" shrinks to "./", which the size test leaves alone; it then loses its slash and is
  // caught as ".".
  std::string bare = place;
  while (bare.size() > 2 && bare.compare(0, 2, "./") == 0) bare.erase(0, 2);
  while (!bare.empty() && (bare.back() == '/' || bare.back() == '\\')) bare.pop_back();
  return bare == kCopiesFolder || bare == ".";
}

}  // namespace

std::vector<std::string> ParsePlaces(const std::string& text) {
  std::string rest = text;
  if (rest.compare(0, 3, "\xEF\xBB\xBF") == 0) rest.erase(0, 3);
  std::vector<std::string> places;
  size_t start = 0;
  // With `<=` an empty text gives one empty line, which is skipped; `start` then lies past the
  // size and ends the loop.
  while (start <= rest.size()) {
    size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const std::string line = Trimmed(rest.substr(start, end - start));
    start = end + 1;
    // A tab inside a name would not survive the state's lines; no folder needs one.
    if (line.empty() || line[0] == '#' || line.find('\t') != std::string::npos || IsTheCopiesFolder(line)) continue;
    if (std::find(places.begin(), places.end(), line) == places.end()) places.push_back(line);
  }
  return places;
}

storage::Status ReadPlaces(storage::FileSystem& fs, std::vector<std::string>* places) {
  places->clear();
  std::string text;
  const storage::Status status = ReadSmallFile(fs, kPlacesFile, kLongestPlacesFile, &text);
  // A missing file means no further places: OK, with the list left empty by the clear above.
  if (!status.ok()) return status.error_code() == ENOENT ? storage::Status::OK() : status;
  *places = ParsePlaces(text);
  return storage::Status::OK();
}

}  // namespace copies
