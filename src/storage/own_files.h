#pragma once
// The files that the program keeps of its own beside the data files (the sale's
// journal; on a server desk, the record of a sale whose outcome is not known yet): a
// small binary form that tells a whole file from a cut or foreign one, the reading of
// such a file, and the setting aside of one that cannot be read as what it should be,
// so that it neither stops the program nor is lost.
//
// The form: eight bytes that name the kind of file, the fields (numbers as 64-bit
// little-endian, byte strings after their length), and an FNV-1a checksum of all that
// before it, as a 64-bit number.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

using FileKind = char[8];

class SealedWriter {
 public:
  explicit SealedWriter(const FileKind& kind);
  void Number(uint64_t value);
  void Bytes(const void* data, size_t size);
  // Its length, then its bytes.
  void Text(std::string_view text);
  // The whole file, its checksum at the end.
  std::vector<uint8_t> Seal();

 private:
  std::vector<uint8_t> out_;
};

class SealedReader {
 public:
  // Reads `bytes` when they are a whole file of `kind`: its kind first, its checksum
  // right. Otherwise every read below fails.
  SealedReader(const std::vector<uint8_t>& bytes, const FileKind& kind);
  bool whole() const { return whole_; }
  bool Number(uint64_t* value);
  bool Bytes(size_t size, std::vector<uint8_t>* out);
  // A text written by SealedWriter::Text, at most `most` bytes long.
  bool Text(size_t most, std::string* text);
  // Every field was read, and nothing is left.
  bool done() const { return whole_ && pos_ == end_; }

 private:
  const std::vector<uint8_t>& in_;
  bool whole_ = false;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Renames a damaged file to the first free name "<name>.danado-N" (N from 1), so that
// one set aside earlier is never replaced. *set_aside_as is the name it was to take
// (empty when none could be looked for), *renamed whether it took it.
Status SetAsideDamaged(FileSystem& fs, const std::string& name, std::string* set_aside_as, bool* renamed);

}  // namespace storage
