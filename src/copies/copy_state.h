#pragma once
// What the program remembers of each place of its copies, so that it can say, once a
// day at start, which place has had no copy since when and why: a small text file in
// the folder of copies, rewritten whole each time (through a temporary file and a
// rename). Lost or unreadable, it only makes the program forget what it would tell.

#include <ctime>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

inline constexpr const char* kStateFile = "copias/estado.txt";

struct PlaceState {
  std::string place;             // as named; the folder of copies as "copias"
  std::time_t last_copy = 0;     // when the last copy reached it (0: none is known)
  std::time_t last_failure = 0;  // when a copy last failed to reach it (0: not since that copy)
  storage::Status why;           // that failure (a file, what was done with it, the system's code)
  int told_day = 0;              // the day it was last told of, as yyyymmdd

  bool failing() const { return last_failure != 0 && last_failure >= last_copy; }
  bool operator==(const PlaceState& other) const;
};

struct CopiesState {
  std::vector<PlaceState> places;

  // The place's entry, made when it is not there yet.
  PlaceState& Of(const std::string& place);
};

// Reads the state; a missing file is an empty state, and so is a line that is not one.
storage::Status ReadState(storage::FileSystem& fs, CopiesState* state);
storage::Status WriteState(storage::FileSystem& fs, const CopiesState& state);

// yyyymmdd of the local date of `moment`.
int DayKey(std::time_t moment);

}  // namespace copies
