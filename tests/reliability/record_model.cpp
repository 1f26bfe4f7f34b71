/*
 * Models data files as byte images cut into fixed-length records, and judges what an action left
 * on disk. Appended, Overwritten and Rewritten build the images an action may leave; ReadDataFiles
 * takes the actual ones, by relative name, so the current directory decides which folder is read.
 * FolderDifferences compares whole folders first and hands single files to Differences, which
 * picks the nearest allowed image through Compare and words the result. An empty string means a
 * match throughout.
 */
#include "reliability/record_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "storage/cp1252.h"
#include "support/record_builder.h"

namespace reliability {

// Built on the first call and kept, so the returned reference stays valid. FolderDifferences
// reports files in this order.
const std::vector<std::string>& DataFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const storage::RecordLayout* layout : testing_support::DataFileLayouts()) out.push_back(layout->file_name);
    return out;
  }();
  return names;
}

size_t RecordLengthOf(const std::string& data_file) { return testing_support::LayoutOfFile(data_file).length; }

KeyField NameFieldOf(const std::string& catalog_file) {
  const storage::RecordLayout& layout = testing_support::LayoutOfFile(catalog_file);
  // Having a layout is not enough: a data file outside these three throws before its name_field is
  // used as an index.
  if (catalog_file != storage::ClienteLayout().file_name && catalog_file != storage::ProductoLayout().file_name &&
      catalog_file != storage::ProveedorLayout().file_name) {
    throw std::invalid_argument("not a catalog file: " + catalog_file);
  }
  const storage::FieldInfo& name = layout.fields[layout.name_field];
  return {name.offset, name.width};
}

Folder ReadDataFiles() {
  Folder folder;
  for (const std::string& name : DataFileNames()) {
    std::error_code error;
    // With the error_code overload a missing file does not throw. It gets no entry in the map, and
    // neither does a directory of that name; an empty file gets an empty image.
    if (!std::filesystem::is_regular_file(name, error)) continue;
    std::ifstream in(name, std::ios::binary);
    folder[name] = Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return folder;
}

// Replaces the content of the files in the map and leaves others on disk, so a state where a file
// is absent needs it removed separately.
void WriteFolder(const Folder& folder) {
  for (const auto& [name, bytes] : folder) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

std::vector<std::string> ScratchFilesHere() {
  std::vector<std::string> here;
  for (const char* name : kScratchFiles) {
    std::error_code error;
    if (std::filesystem::exists(name, error)) here.push_back(name);
  }
  return here;
}

using testing_support::KeyText;
using testing_support::RoundHalfEven;

Parsed Parse(const Image& image, size_t record_length) {
  Parsed parsed;
  // Integer division, so a partial record never counts: 107 bytes at length 50 give 2 records and
  // a tail of 7. The length must not be 0.
  const size_t whole = image.size() / record_length;
  for (size_t k = 0; k < whole; ++k) {
    parsed.records.emplace_back(image.begin() + static_cast<ptrdiff_t>(k * record_length),
                                image.begin() + static_cast<ptrdiff_t>((k + 1) * record_length));
  }
  parsed.tail.assign(image.begin() + static_cast<ptrdiff_t>(whole * record_length), image.end());
  return parsed;
}

Image Appended(Image image, const Image& record) {
  // The record's own size serves as the record length, so it must not be empty. With 50-byte
  // records, 120 bytes give 3.4 and position 3, while 130 bytes give 3.6 and position 4.
  const int64_t position = RoundHalfEven(static_cast<double>(image.size()) / static_cast<double>(record.size()) + 1.0);
  WriteRecord(image, position, record);
  return image;
}

Image Overwritten(Image image, int64_t n, const Image& record) {
  WriteRecord(image, n, record);
  return image;
}

Image Rewritten(const Image& image, size_t record_length, int64_t drop) {
  Image out;
  const int64_t count = RoundedCount(static_cast<int64_t>(image.size()), record_length);
  for (int64_t k = 1; k <= count; ++k) {
    // Positions count from 1. A drop beyond the count matches nothing, so every record is copied.
    if (k == drop) continue;
    const Image record = ReadRecord(image, k, record_length);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

std::vector<std::string> NameEntries(const Image& image, size_t record_length, KeyField key) {
  std::vector<std::string> entries;
  const int64_t count = RoundedCount(static_cast<int64_t>(image.size()), record_length);
  for (int64_t k = 1; k <= count; ++k) entries.push_back(KeyText(ReadRecord(image, k, record_length), key));
  return entries;
}

namespace {

// Bytes outside printable ASCII become dots and trailing spaces go, so two different records can
// print alike.
std::string Printable(const Image& record) {
  std::string out;
  for (uint8_t b : record) out += (b >= 32 && b < 127) ? static_cast<char>(b) : '.';
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return "\"" + out + "\"";
}

// How far apart two files are in records: the records of one missing from the other.
struct Comparison {
  std::vector<Image> lost;    // in `expected`, not (or fewer times) in `actual`
  std::vector<Image> gained;  // in `actual`, not (or more times) in `expected`
  bool same_multiset = false;
  bool tail_differs = false;
  size_t distance = 0;
};

Comparison Compare(const Image& actual, const Image& expected, size_t length) {
  Parsed a = Parse(actual, length), e = Parse(expected, length);
  Comparison c;
  std::vector<Image> sa = a.records, se = e.records;
  std::sort(sa.begin(), sa.end());
  std::sort(se.begin(), se.end());
  // set_difference needs sorted ranges and respects repeats: expected A, A, B against actual A, B,
  // C loses one A and gains C.
  std::set_difference(se.begin(), se.end(), sa.begin(), sa.end(), std::back_inserter(c.lost));
  std::set_difference(sa.begin(), sa.end(), se.begin(), se.end(), std::back_inserter(c.gained));
  c.same_multiset = c.lost.empty() && c.gained.empty();
  c.tail_differs = a.tail != e.tail;
  // Zero only for identical images. A changed record costs 2, one lost and one gained; a differing
  // tail costs 1, and so does a mere change of order.
  c.distance = c.lost.size() + c.gained.size() + (c.tail_differs ? 1 : 0) + (c.same_multiset && actual != expected);
  return c;
}

}  // namespace

std::string Differences(const std::string& file, const Image& actual, const std::vector<Image>& allowed) {
  for (const auto& state : allowed) {
    if (actual == state) return {};
  }
  const size_t length = RecordLengthOf(file);
  std::ostringstream out;
  out << file << " (" << actual.size() << " bytes) is no state the action may leave";
  // Without allowed images there is nothing to compare, and allowed[0] below would not exist.
  if (allowed.empty()) return out.str();
  size_t best = 0;
  Comparison nearest = Compare(actual, allowed[0], length);
  for (size_t k = 1; k < allowed.size(); ++k) {
    Comparison c = Compare(actual, allowed[k], length);
    // The strict comparison keeps the earliest state on a tie. Both variables must move together,
    // since best later gives the size and tail of the state that nearest describes.
    if (c.distance < nearest.distance) nearest = c, best = k;
  }
  out << "; against allowed state " << best << " (" << allowed[best].size() << " bytes):";
  for (const auto& r : nearest.lost) out << " lost " << Printable(r) << ";";
  const Parsed parsed = Parse(actual, length);
  for (const auto& r : nearest.gained) {
    // Allowed A, B against actual A, B, B gains one B, which the actual file holds twice: doubled.
    // A gained record found once is reported as unknown.
    const bool doubled = std::count(parsed.records.begin(), parsed.records.end(), r) > 1;
    out << (doubled ? " doubled " : " unknown (half-written or changed) ") << Printable(r) << ";";
  }
  if (nearest.tail_differs) {
    const size_t were = Parse(allowed[best], length).tail.size();
    if (parsed.tail.size() == were) {
      out << " the partial record of " << were << " bytes at the end holds other bytes;";
    } else {
      out << " a partial record of " << parsed.tail.size() << " bytes at the end where " << were << " were;";
    }
  }
  // Identical images returned at the top, so equal records and equal tails leave only the order to
  // differ.
  if (nearest.same_multiset && !nearest.tail_differs) out << " the same records in another order;";
  return out.str();
}

std::string FolderDifferences(const Folder& actual, const std::vector<Folder>& allowed) {
  for (const auto& state : allowed) {
    if (actual == state) return {};
  }
  // Not one whole state: tell, file by file, what matches none of the states.
  std::ostringstream out;
  bool any_file = false;
  for (const std::string& name : DataFileNames()) {
    // Distinct images of this file across the states. The state number that Differences prints is
    // an index into this list, not into the folder states.
    std::vector<Image> images;
    bool allowed_missing = false;
    for (const auto& state : allowed) {
      auto it = state.find(name);
      if (it == state.end()) {
        allowed_missing = true;
      } else if (std::find(images.begin(), images.end(), it->second) == images.end()) {
        images.push_back(it->second);
      }
    }
    auto it = actual.find(name);
    if (it == actual.end()) {
      if (!allowed_missing) out << name << " is missing; ", any_file = true;
      continue;
    }
    const std::string d = Differences(name, it->second, images);
    if (!d.empty()) out << d << "\n", any_file = true;
  }
  // Reached, for example, when the states are both files old or both new, and the folder holds one
  // old and one new: each file passes alone, the pair does not.
  if (!any_file) out << "every file is in an allowed state, but not all of them in the same one (a sale half done)";
  return out.str();
}

}  // namespace reliability
