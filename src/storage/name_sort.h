#pragma once
// The catalogs keep their data file in order of the 25-character name field. The order
// is exactly the one that an exchange sort on the file leaves (for i = 1 to last, for
// j = i + 1 to n: exchange records i and j when key j < key i), equal keys included,
// but it is worked out in memory from one read of the file, and the file is replaced
// atomically only when that order differs from the file's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace storage {

// Ordinal comparison of two stored keys, character by character by code point.
int CompareNameKeys(std::span<const uint8_t> a, std::span<const uint8_t> b);

// For records with these key ranks (equal keys, equal ranks), the 0-based source index
// that the exchange sort leaves at each position. When skip_last_step is set the outer
// loop ends one step early, as it does for a file whose length ends in a half record.
std::vector<int32_t> ExchangeSortOrder(std::span<const int32_t> ranks, bool skip_last_step);

// The order that the sort leaves `count` whole records of this layout in: the 0-based
// index of the record that goes to each position.
std::vector<int32_t> NameOrder(std::span<const uint8_t> records, int32_t count, const RecordLayout& layout);

// Sorts the catalog's data file (created empty when missing) through its temporary file.
// When image_after is given it receives the file's bytes as they stand afterwards, and
// count_after, when given, their record count: after success, and after a failure that
// came once the sorted file had taken the data file's place (*replaced set, as for
// ReplaceWithImage).
Status OrdenarArchivo(FileSystem& fs, const std::string& file_name, const std::string& temp_file,
                      const RecordLayout& layout, std::vector<uint8_t>* image_after = nullptr,
                      int32_t* count_after = nullptr, bool* replaced = nullptr);

}  // namespace storage
