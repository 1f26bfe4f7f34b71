/*
 * Runs the folder's copies on a worker thread around the life of the windows. Watch wraps the
 * store before the windows use it, AfterLoad starts the first copy and the timer, and AtClose
 * stops the timer and makes the last copy. An inactive object passes the store and the exit code
 * through untouched.
 */
#include "app/folder_copies.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/turn_taking_store.h"
#include "messages/copy_messages.h"
#include "messages/show_failure.h"

namespace app {

FolderCopies::FolderCopies(storage::FileSystem& fs, bool active, controls::MessageBox& messages)
    : fs_(fs), active_(active), messages_(messages), keeper_(fs, [] { return std::time(nullptr); }) {
  look_.setInterval(kCopyLookMs);
  QObject::connect(&look_, &QTimer::timeout, this, [this] { StartIfOwed(); });
}

std::unique_ptr<store::Store> FolderCopies::Watch(std::unique_ptr<store::Store> data) {
  if (!active_) return data;
  // The store and the keeper share this one turn, which is how a write and a copy wait for each
  // other.
  return std::make_unique<copies::TurnTakingStore>(std::move(data), fs_, keeper_.turn());
}

// The check for an owed copy runs inside the job, on the worker's thread, so the timer's tick does
// not hold up the windows.
void FolderCopies::StartIfOwed() {
  (void)worker_.Start([this](copies::Progress& progress, std::atomic<bool>& further) {
    if (keeper_.Owed()) (void)keeper_.CopyNow(&progress, &further);
  });
}

void FolderCopies::AfterLoad() {
  if (!active_) return;
  const std::vector<copies::PlaceState> places = keeper_.PlacesToTell();
  if (!places.empty()) messages::Tell(messages_, messages::PlacesNoticeText(places));
  StartIfOwed();
  look_.start();
}

int FolderCopies::AtClose(int exit_code) {
  if (!active_) return exit_code;
  look_.stop();
  const auto patience = std::chrono::milliseconds(kPlacePatienceMs);
  copies::CopyRound round;
  // A copy begun by the timer or at start must end first; if it does not, the copy at close is
  // never started.
  bool ended = worker_.Wait(patience);
  if (ended) {
    (void)worker_.Start([this, &round](copies::Progress& progress, std::atomic<bool>& further) {
      round = keeper_.CopyNow(&progress, &further);
    });
    ended = worker_.Wait(patience);
  }
  if (!ended) {
    // _Exit flushes no stdio buffers and runs no destructors, so the buffers are flushed here.
    // Returning instead would destroy round while the job may still write to it, and would join
    // the stuck thread.
    std::fflush(nullptr);
    std::_Exit(exit_code);
  }
  if (!round.skipped && round.local.copy.result == copies::CopyOutcome::Result::kFailed) {
    std::vector<copies::FoundCopy> found;
    (void)copies::FindCopies(fs_, copies::kCopiesFolder, &found);
    messages::Tell(messages_, messages::CopyFailedText(round.local.copy, copies::Newest(found)));
  }
  return exit_code;
}

}  // namespace app
