#pragma once
// The copies of this folder's data as the program makes them by itself
// (copies/copy_keeper.h): at a start whose last copy is older than a day, once the
// sales window has loaded, on a thread of their own beside the user's work; again
// whenever one is owed while the program runs (every ten minutes it looks: a copy that
// gave way to an action, a program left open for days); and at the end, once the last
// window has closed. Once a day at start it says which place has had no copy since
// when and why. Nothing of this for a desk on a server, nor for a folder that the
// folder guard does not hold (another program could be writing it).

#include <QObject>
#include <QTimer>
#include <memory>

#include "controls/controls.h"
#include "copies/copy_keeper.h"
#include "copies/copy_worker.h"
#include "storage/file_system.h"
#include "store/store.h"

namespace app {

// How often a running program looks whether a copy is owed.
inline constexpr int kCopyLookMs = 10 * 60 * 1000;
// How long the end waits for a further place that stops going on.
inline constexpr int kPlacePatienceMs = 60 * 1000;

class FolderCopies : public QObject {
 public:
  // `active`: the data are the folder's files, and the guard holds the folder.
  FolderCopies(storage::FileSystem& fs, bool active, controls::MessageBox& messages);

  // The store for the windows: a folder's writes wait their turn with a copy that
  // reads the data files. Given back as it is when the copies are not active.
  std::unique_ptr<store::Store> Watch(std::unique_ptr<store::Store> data);

  // Once the sales window has loaded.
  void AfterLoad();

  // After the last window has closed: the copy at close, its failure told in a message
  // box. Returns `exit_code`. A further place whose copy stops going on is not waited
  // for longer than kPlacePatienceMs: the program then ends at once (std::_Exit), since
  // no call that the system keeps waiting can be stopped, and the place is told of at
  // the next start.
  int AtClose(int exit_code);

 private:
  void StartIfOwed();

  storage::FileSystem& fs_;
  const bool active_;
  controls::MessageBox& messages_;
  copies::CopyKeeper keeper_;
  QTimer look_;
  // Last: its thread uses the members above until it is joined.
  copies::CopyWorker worker_;
};

}  // namespace app
