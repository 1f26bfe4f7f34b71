#pragma once
// A file read whole in one go: the folder's settings, libpq's service file, the
// practice's header, a sale's journal, the notes and manifests of the copies. The one
// place where the program reads a file to its end by name.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

// Reads `name` whole into *bytes. A file longer than `most_bytes`, which no file of this
// kind is that the program writes, sets *too_long and gives only its first `most_bytes`
// bytes: the caller says what that means (a damaged file, or a start that may still be
// read). A file that shrinks while it is read gives what is there.
Status ReadWholeFile(FileSystem& fs, const std::string& name, int64_t most_bytes, std::string* bytes, bool* too_long);
Status ReadWholeFile(FileSystem& fs, const std::string& name, int64_t most_bytes, std::vector<uint8_t>* bytes,
                     bool* too_long);
// The same through `file`, open already, from its start (a record file read whole).
Status ReadWholeFile(File& file, int64_t most_bytes, std::vector<uint8_t>* bytes, bool* too_long);

}  // namespace storage
