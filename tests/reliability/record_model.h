#pragma once
// What a data file may hold after an action: the file parsed into records, and the
// steps of the catalog actions worked out on file images, independently of the
// program (the name sort as the plain exchange loop, appends and writes by the
// record-file rules). Used to judge the files that a failed or stopped action left.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/exchange_loop.h"

namespace reliability {

using testing_support::ExchangeSorted;
using testing_support::Image;
using testing_support::KeyField;
using testing_support::ReadRecord;
using testing_support::RoundedCount;
using testing_support::WriteRecord;

// The data files of a working folder, by name; a missing file is absent.
using Folder = std::map<std::string, Image>;

// The five data files, by the names their record layouts give.
const std::vector<std::string>& DataFileNames();
inline const char* const kScratchFiles[] = {"temp.tmp", "tempo.tmp", "temporal.tmp", "ventas.jnl", "ventas.jnl.tmp"};

size_t RecordLengthOf(const std::string& data_file);
// Offset and width of the 25-character name field of a catalog file.
KeyField NameFieldOf(const std::string& catalog_file);

// The five data files of the working folder as they are now.
Folder ReadDataFiles();
void WriteFolder(const Folder& folder);
// The scratch files that are in the working folder now.
std::vector<std::string> ScratchFilesHere();

struct Parsed {
  std::vector<Image> records;  // the whole records, in file order
  Image tail;                  // bytes after the last whole record
};
Parsed Parse(const Image& image, size_t record_length);

// The record appended at the position taken from the length (rounded as the count).
Image Appended(Image image, const Image& record);
Image Overwritten(Image image, int64_t n, const Image& record);
// The deletion's copy: records 1 to the count (read padded), without record `drop`
// (0 drops none).
Image Rewritten(const Image& image, size_t record_length, int64_t drop);

// The name field of each record read (padded) from 1 to the count, as UTF-8 text:
// what a listing shows.
std::vector<std::string> NameEntries(const Image& image, size_t record_length, KeyField key);

// How `actual` differs from the nearest of `allowed`, in records: lost, doubled,
// half-written, changed or reordered. Empty when it is one of them byte for byte.
std::string Differences(const std::string& file, const Image& actual, const std::vector<Image>& allowed);

// One line per file of the folder that is in no allowed folder state, and which way.
// The folder must match one allowed state as a whole (a sale is all or nothing).
std::string FolderDifferences(const Folder& actual, const std::vector<Folder>& allowed);

}  // namespace reliability
