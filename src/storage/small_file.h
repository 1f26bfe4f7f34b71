#pragma once
// A small text file read whole: the folder's settings file, libpq's service file, the
// practice's header.

#include <cstdint>
#include <string>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

// Reads at most `limit` bytes of `name` into *text; a longer file gives its first `limit`
// bytes (a settings file is a few lines: a huge one is no settings file anyway).
Status ReadSmallFile(FileSystem& fs, const std::string& name, int64_t limit, std::string* text);

}  // namespace storage
