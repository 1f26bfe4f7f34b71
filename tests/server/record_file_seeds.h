#pragma once
// The seeds of the record files' fuzz target (tests/fuzz/record_files_fuzz.cpp) as data
// folders, each read as that target reads it: a first byte choosing the file (its low
// bits) and whether it is missing (its top bit), three bytes of the target's own (a
// fault, a click), then the file's bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "storage/layouts.h"
#include "storage/records.h"
#include "support/server_files.h"

namespace server_testing {

struct RecordFileSeed {
  const storage::RecordLayout* layout = nullptr;  // the file the seed stands for
  testing_support::DataFiles folder;              // that file alone, or nothing when it is missing
};

// The corpus's files, in order.
std::vector<std::filesystem::path> RecordFileSeeds();
// The folder of one of them; a test failure when it cannot be read.
RecordFileSeed ReadRecordFileSeed(const std::filesystem::path& path);
// The test's name for a seed: its index and file name.
std::string SeedCaseName(size_t index, const std::filesystem::path& path);

}  // namespace server_testing
