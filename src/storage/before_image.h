#pragma once
// What an action is about to change in one file, kept so that the file can be put back
// exactly as it was: whether it existed, its length, and its bytes that the action will
// overwrite. This is the one way a failed or interrupted write is undone: a record
// written in place keeps its image in memory; a sale, which changes three files, writes
// the images to disk first, as its journal (rollback_journal.h), so that even a stop
// half way can be undone at the next start.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

class BeforeImage {
 public:
  struct Region {
    int64_t offset;
    std::vector<uint8_t> bytes;
  };

  BeforeImage() = default;
  BeforeImage(std::string name, bool existed, int64_t length)
      : name_(std::move(name)), existed_(existed), length_(existed ? length : 0) {}

  // The file as it stands now: whether it exists and, if so, its length.
  static Status Take(FileSystem& fs, const std::string& name, BeforeImage* image);

  // Keeps the bytes of [offset, offset + size) that lie inside the former length, read
  // through `file`, the file itself open. Nothing is kept past the former end.
  Status Cover(File& file, int64_t offset, size_t size);
  // Keeps bytes known already (a journal read back from disk).
  void AddRegion(int64_t offset, std::vector<uint8_t> bytes);

  // Puts the file back through an open handle: the kept bytes, the former length, on
  // the disk itself.
  Status RestoreInto(File& file) const;
  // Puts the file back by name: a file that did not exist is removed (also when asking
  // whether it is there fails); any other is opened and restored as above.
  Status Restore(FileSystem& fs) const;

  const std::string& name() const { return name_; }
  bool existed() const { return existed_; }
  int64_t length() const { return length_; }
  const std::vector<Region>& regions() const { return regions_; }
  void set_existed(bool existed) { existed_ = existed; }

 private:
  std::string name_;
  bool existed_ = false;
  int64_t length_ = 0;
  std::vector<Region> regions_;
};

}  // namespace storage
