#pragma once
// The further places of the copies: the data folder's file "quelvaro.copias" names one
// folder a line (a USB stick, a network share, a folder that a cloud client keeps in
// step). Blank lines and lines that start with "#" say nothing; spaces around a name
// are not part of it; a file saved as "UTF-8 con BOM" and Windows' line ends are read
// as well. A relative name is taken from the data folder.

#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// The places that the file names, in its order, each once; none when there is no file.
storage::Status ReadPlaces(storage::FileSystem& fs, std::vector<std::string>* places);

// The same from the file's text.
std::vector<std::string> ParsePlaces(const std::string& text);

}  // namespace copies
