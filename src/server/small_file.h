#pragma once
// A small text file read whole: the folder's settings file, libpq's service file.

#include <cstdint>
#include <string>

#include "storage/file_system.h"
#include "storage/status.h"

namespace server {

// Reads at most `limit` bytes of `name` into *text; a longer file gives its first `limit`
// bytes (a settings file is a few lines: a huge one is no settings file anyway).
storage::Status ReadSmallFile(storage::FileSystem& fs, const std::string& name, int64_t limit, std::string* text);

}  // namespace server
