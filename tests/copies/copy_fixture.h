#pragma once
// A small practice's five data files for the copies' tests, put into and read from a
// folder through any file system (the one in memory, or the real one in a scratch folder).

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "copies/make_copy.h"
#include "storage/file_system.h"

namespace copies_test {

using Files = std::map<std::string, std::vector<uint8_t>>;

// The five files; `day` changes the sales and the stock, as a day of work would. A
// name in `missing` is left out.
Files SampleFiles(int day = 0, const std::vector<std::string>& missing = {});

// Writes each file into `folder` (made when missing), after removing the data files
// that `files` does not hold.
void PutFiles(storage::FileSystem& fs, const Files& files, const std::string& folder = ".");
// The data files that `folder` holds, by name.
Files FilesIn(storage::FileSystem& fs, const std::string& folder = ".");
// Every name under `folder`, folders with a "/" after them, sorted, as "a/b/c".
std::vector<std::string> Tree(storage::FileSystem& fs, const std::string& folder);

// A copy into the data folder's own folder of copies, made `made`.
copies::CopyRequest LocalCopy(std::time_t made, int64_t sequence = 1);

// A moment of local time.
std::time_t LocalMoment(int year, int month, int day, int hour = 12, int minute = 0);

}  // namespace copies_test
