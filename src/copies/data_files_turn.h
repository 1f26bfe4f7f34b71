#pragma once
// Who may use the data files at a given moment: the program's actions, or a copy that
// reads them. The actions run on the window thread and a copy at start runs beside
// them, so that nobody waits for it; but a copy must be of files that no action changed
// while it read them. So a copy takes the data files one at a time and lets each go
// before the next, and looks between two pieces of a file whether an action waits. An
// action that is about to write a data file claims its turn: it waits until the copy
// has let go of the files that it holds (the reading and writing of one piece, and the
// closing; it reads a file for its copy and another for its digest side by side), and
// the copy gives up. The snapshot lasts until every file is copied and
// read back beside its source; after that actions no longer concern it.

#include <condition_variable>
#include <mutex>

namespace copies {

class DataFilesTurn {
 public:
  // The copy's side. A snapshot begins before the first data file is taken.
  void BeginSnapshot();
  // Before a data file is opened (by any of the copy's threads): false when an action
  // has claimed the turn since the snapshot began, and the copy must give up.
  bool Take();
  // Between two pieces of the file taken: true when an action waits for it.
  bool Wanted();
  // Once the file taken is closed.
  void Give();
  // Every data file copied and compared (or the copy given up): claims go through at once again.
  void EndSnapshot();

  // The actions' side: before an action writes a data file. Returns once no copy holds
  // a data file; a snapshot under way gives up.
  void Claim();

 private:
  std::mutex mutex_;
  std::condition_variable given_;
  bool snapshot_ = false;
  int held_ = 0;  // data files open for the copy (it reads and hashes them side by side)
  bool claimed_ = false;
};

}  // namespace copies
