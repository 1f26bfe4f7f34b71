/*
 * Turns a Manifest into text and back. The reader is strict: lines end in a newline, words are
 * parted by single spaces, and the number of lines is fixed, so a text cut short or altered in its
 * form is refused as a whole. FormatManifest and ParseManifest must change together, and a changed
 * layout needs a higher kManifestForm. On kNotAManifest the Manifest may be partly filled, so its
 * fields count only together with the reading returned.
 */
#include "copies/copy_manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

#include "storage/layouts.h"
#include "storage/today.h"

namespace copies {
namespace {

constexpr std::string_view kFirstWords = "quelvaro copia ";
constexpr std::string_view kAbsent = "ausente";

bool ParseNumber(std::string_view text, int64_t* value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be the number: "12x" stops early and is refused, as is a value too large
  // for 64 bits. A minus sign is accepted, so callers check the lower bound themselves.
  return error == std::errc() && end == text.data() + text.size();
}

bool IsHexDigest(std::string_view text) {
  // Upper-case digits are refused, so one digest has one spelling.
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The words of a line, split at single spaces.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    // Two spaces in a row give an empty word, and an empty line gives one empty word; the callers'
    // checks of count and content then refuse the line.
    words.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) return words;
    start = space + 1;
  }
}

// "12/03/2026 18:02:33", for whoever opens the manifest; the number before it counts.
std::string LocalText(std::time_t moment) {
  const std::tm local = storage::LocalTime(moment);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return storage::DateText(moment) + " " + time;
}

}  // namespace

std::string FormatManifest(const Manifest& manifest) {
  std::string text = std::string(kFirstWords) + std::to_string(manifest.form) + "\n";
  text += "secuencia " + std::to_string(manifest.sequence) + "\n";
  text += "hecha " + std::to_string(static_cast<int64_t>(manifest.made)) + " " + LocalText(manifest.made) + "\n";
  for (const CopiedFile& file : manifest.files) {
    if (file.present) {
      text += file.name + " " + std::to_string(file.size) + " " + file.sha256 + "\n";
    } else {
      text += file.name + " " + std::string(kAbsent) + "\n";
    }
  }
  return text + "fin\n";
}

ManifestReading ParseManifest(std::string_view text, Manifest* manifest) {
  *manifest = Manifest();
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // FormatManifest ends every line, "fin" included, with a newline, so a last line without one
    // means the text is incomplete.
    if (end == std::string_view::npos) return ManifestReading::kNotAManifest;  // cut inside a line
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  int64_t form = 0;
  if (lines.empty() || lines[0].substr(0, kFirstWords.size()) != kFirstWords ||
      !ParseNumber(lines[0].substr(kFirstWords.size()), &form) || form < 1) {
    return ManifestReading::kNotAManifest;
  }
  // Decided before the lines are counted, because a later form may have others after the second.
  // The form is capped at 1 << 30 to fit an int, and the sequence stays 0 if there is no second
  // line.
  if (form > kManifestForm) {
    // Every form keeps its first two lines: the form and the sequence.
    manifest->form = static_cast<int>(std::min<int64_t>(form, 1 << 30));
    if (lines.size() > 1) {
      const std::vector<std::string_view> words = Words(lines[1]);
      if (words.size() == 2 && words[0] == "secuencia") (void)ParseNumber(words[1], &manifest->sequence);
    }
    return ManifestReading::kNewerForm;
  }
  if (form != kManifestForm) return ManifestReading::kNotAManifest;
  const size_t files = storage::DataFileLayouts().size();
  // Form, sequence and time, one line per data file, then "fin": with five data files, exactly 9
  // lines.
  if (lines.size() != 3 + files + 1 || lines.back() != "fin") return ManifestReading::kNotAManifest;
  const std::vector<std::string_view> sequence = Words(lines[1]);
  const std::vector<std::string_view> made = Words(lines[2]);
  int64_t made_seconds = 0;
  // The time's line may have more than two words: the local date and time after the seconds are
  // for people and are not checked.
  if (sequence.size() != 2 || sequence[0] != "secuencia" || !ParseNumber(sequence[1], &manifest->sequence) ||
      manifest->sequence < 1 || made.size() < 2 || made[0] != "hecha" || !ParseNumber(made[1], &made_seconds)) {
    return ManifestReading::kNotAManifest;
  }
  manifest->form = kManifestForm;
  manifest->made = static_cast<std::time_t>(made_seconds);
  std::set<std::string_view> seen;
  for (size_t i = 3; i < 3 + files; ++i) {
    const std::vector<std::string_view> words = Words(lines[i]);
    CopiedFile file;
    // There are as many lines here as data files, so refusing unknown and repeated names means
    // that each data file is named once, in whatever order.
    if (words.empty() || !storage::IsDataFile(words[0]) || !seen.insert(words[0]).second)
      return ManifestReading::kNotAManifest;
    file.name = std::string(words[0]);
    if (words.size() == 2 && words[1] == kAbsent) {
      file.present = false;
    } else if (words.size() == 3 && ParseNumber(words[1], &file.size) && file.size >= 0 && IsHexDigest(words[2])) {
      file.present = true;
      file.sha256 = std::string(words[2]);
    } else {
      return ManifestReading::kNotAManifest;
    }
    manifest->files.push_back(std::move(file));
  }
  return ManifestReading::kWhole;
}

const CopiedFile* FindFile(const Manifest& manifest, const std::string& name) {
  for (const CopiedFile& file : manifest.files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace copies
