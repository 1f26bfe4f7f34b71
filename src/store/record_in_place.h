#pragma once
// Adding and overwriting one catalog record where it stands in the data file, with
// no copy of the file. A click either writes its record or leaves the file as it was.

#include <cstdint>
#include <span>
#include <string>

#include "storage/file_system.h"
#include "storage/status.h"
#include "store/outcome.h"

namespace store {

// Stands for the append position (one past the last record) instead of a record number.
inline constexpr int32_t kAppend = 0;

// Writes `record` over record `number` (from 1), or appends it when number is kAppend;
// a missing file is created. On failure, even of the closing, the file is put back
// as it was before the call: its former bytes, its former length, and no file at all
// when there was none. With `most_records`, an append to a file that holds that many
// records already is refused (Outcome::CatalogFull) before anything is written.
Outcome PutRecord(storage::FileSystem& fs, const std::string& name, std::span<const uint8_t> record, int32_t number,
                  int32_t most_records = 0);

}  // namespace store
