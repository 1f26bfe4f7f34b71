#pragma once
// Each test runs in a fresh empty working folder of its own, since the program
// resolves its bare file names there.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::string& name);
void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Bytes(const std::string& latin1_or_ascii);
// The names of the files in the working folder, sorted.
std::vector<std::string> FilesHere();

}  // namespace testing_support
