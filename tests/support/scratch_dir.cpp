/*
 * Gives a test a folder of its own as the current directory, with helpers that read, write and
 * list files there by relative name. The current directory belongs to the whole process, so nested
 * ScratchDir objects must be destroyed in reverse order for each to restore the right one.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace testing_support {

namespace {

// A new folder under the temporary one; create_directory is false when the name is
// taken, so parallel test programs never share a folder (mkdtemp is POSIX only).
std::filesystem::path MakeUniqueFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("quelvaro-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    // With the error code, a failure does not throw but leads to another name, up to 100 times.
    if (std::filesystem::create_directory(candidate, error)) return candidate;
  }
  ADD_FAILURE() << "no free name for a scratch folder";
  return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()), path_(MakeUniqueFolder()) {
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // Leaves the folder before deleting it, as Windows does not remove a directory that is in use as
  // the current one.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // A test may have taken away rights to provoke errors; without them the removal could fail.
  // Errors are ignored here because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  // A file that can't be opened gives an empty vector, the same as an empty file.
  std::ifstream in(name, std::ios::binary);
  // Stream buffer iterators take every byte; istream_iterator would skip white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so sorting lets tests compare with a plain list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
