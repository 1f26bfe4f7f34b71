/*
 * Lists the corpus paths and decodes a seed's bytes into a layout and a folder of at most one
 * file.
 */
#include "record_file_seeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "support/case_name.h"

namespace server_testing {

std::vector<std::filesystem::path> RecordFileSeeds() {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(QUELVARO_RECORD_FILES_CORPUS))
    seeds.push_back(entry.path());
  // Directory iteration has no fixed order; sorting keeps each seed's index stable.
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

RecordFileSeed ReadRecordFileSeed(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RecordFileSeed seed;
  if (input.empty()) {
    ADD_FAILURE() << "the seed " << path << " is empty or cannot be read";
    // The failure does not stop the test, so the caller gets a null layout.
    return seed;
  }
  const uint8_t choice = input[0];
  // The top bit counts in the remainder too: 0x82 is 130, so layout 0, not 2.
  seed.layout = storage::DataFileLayouts()[choice % 5];
  if ((choice & 0x80) == 0) {
    // A seed shorter than four bytes gives an empty file, not a missing one.
    seed.folder[seed.layout->file_name] =
        std::vector<uint8_t>(input.begin() + std::min<size_t>(4, input.size()), input.end());
  }
  return seed;
}

std::string SeedCaseName(size_t index, const std::filesystem::path& path) {
  return testing_support::CaseName(index, path.filename().string());
}

}  // namespace server_testing
