/*
 * Runs a round of copying and keeps the remembered state of each place in step with it. The local
 * copy is made first, from the data files; each further place is then filled from that finished
 * copy, so nothing goes further unless the local one succeeded. The state is read, changed and
 * written back at each step rather than held in memory, so a round cut short leaves what was known
 * up to then.
 */
#include "copies/copy_keeper.h"

#include <algorithm>
#include <cerrno>

#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/places.h"
#include "copies/rotation.h"
#include "storage/layouts.h"
#include "storage/record_file.h"
#include "store/file_sale.h"

namespace copies {

using storage::Status;

CopyKeeper::CopyKeeper(storage::FileSystem& fs, std::function<std::time_t()> clock)
    : fs_(fs), clock_(std::move(clock)) {}

bool CopyKeeper::SomethingToCopy() {
  // Starts as true, and a failed check also counts as a journal: in doubt nothing is copied.
  bool journal = true;
  if (!storage::FileExists(fs_, store::kJournalFile, &journal).ok() || journal) return false;
  // A folder of empty files (a new installation's) or of none has nothing to keep.
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    std::unique_ptr<storage::File> file;
    // A data file that cannot be opened is passed over; one other file with at least a byte is
    // enough.
    if (!fs_.Open(layout->file_name, storage::OpenMode::kReadOnly, &file).ok()) continue;
    int64_t length = 0;
    const bool some = file->Length(&length).ok() && length > 0;
    (void)file->Close();
    if (some) return true;
  }
  return false;
}

bool CopyKeeper::Owed() {
  if (!SomethingToCopy()) return false;
  std::vector<FoundCopy> found;
  if (!FindCopies(fs_, kCopiesFolder, &found).ok()) return true;  // the round tells what fails
  const FoundCopy* newest = Newest(found);
  if (!newest) return true;
  const std::time_t now = clock_();
  // A copy exactly 86400 seconds old is already owed again. The test for a later time comes first,
  // because the difference would then be negative and look fresh.
  return newest->manifest.made > now || now - newest->manifest.made >= kCopyCovers;
}

void CopyKeeper::Remember(const std::function<void(CopiesState&)>& change) {
  CopiesState state;
  (void)ReadState(fs_, &state);
  change(state);
  (void)WriteState(fs_, state);
}

CopyRound CopyKeeper::CopyNow(Progress* progress, std::atomic<bool>* further_started) {
  CopyRound round;
  if (!SomethingToCopy()) {
    round.skipped = true;
    return round;
  }
  const std::time_t now = clock_();
  std::vector<FoundCopy> found;
  (void)FindCopies(fs_, kCopiesFolder, &found);  // a folder not there yet holds no copy
  CopyRequest request;
  request.place = kCopiesFolder;
  request.made = now;
  // With 7 as the highest found this copy gets 8; with none found it gets 1, the lowest that
  // ParseManifest accepts.
  request.sequence = HighestSequence(found) + 1;
  request.make_place = true;
  round.local.place = kCopiesFolder;
  round.local.copy = MakeCopy(fs_, CopySource(), request, &turn_, progress);
  // A round given up leaves the remembered state as it was, neither copy nor failure.
  if (round.local.copy.result == CopyOutcome::Result::kGivenUp) return round;
  if (round.local.copy.result == CopyOutcome::Result::kFailed) {
    Remember([&](CopiesState& state) {
      PlaceState& local = state.Of(kCopiesFolder);
      local.last_failure = now;
      local.why = round.local.copy.failure;
    });
    return round;
  }
  // Reached only with the new copy made, so a failed round never rotates older copies away.
  round.local.rotation = Rotate(fs_, kCopiesFolder, now);

  std::vector<std::string> places;
  round.places_unread = ReadPlaces(fs_, &places);
  if (further_started) further_started->store(true);
  const Manifest& made = round.local.copy.manifest;
  Remember([&](CopiesState& state) {
    PlaceState& local = state.Of(kCopiesFolder);
    local.last_copy = now;
    local.last_failure = 0;
    local.why = Status();
    // A place no longer named is no longer told of.
    std::erase_if(state.places, [&](const PlaceState& p) {
      return p.place != kCopiesFolder && std::find(places.begin(), places.end(), p.place) == places.end();
    });
    for (const std::string& place : places) {
      // Noted as failing until it is reached: a place that never answers, and the program
      // that ends without it, leave this behind.
      PlaceState& further = state.Of(place);
      further.last_failure = now;
      further.why = Status::IOError(place, storage::FileOperation::kNone, ETIMEDOUT);
    }
  });
  // Each further copy keeps the sequence and time of the local one, as `request` is copied and
  // only the place and make_place differ. It passes no turn, since it reads the finished copy and
  // not the data files.
  for (const std::string& place : places) {
    PlaceOutcome outcome;
    outcome.place = place;
    CopyRequest further = request;
    further.place = place;
    further.make_place = false;
    CopySource from;
    from.folder = round.local.copy.folder;
    from.manifest = &made;
    outcome.copy = MakeCopy(fs_, from, further, nullptr, progress);
    if (outcome.copy.result == CopyOutcome::Result::kMade) outcome.rotation = Rotate(fs_, place, now);
    // Written after each place, not once at the end, so the places already reached keep their
    // result if a later one hangs.
    Remember([&](CopiesState& state) {
      PlaceState& p = state.Of(place);
      if (outcome.copy.result == CopyOutcome::Result::kMade) {
        p.last_copy = now;
        p.last_failure = 0;
        p.why = Status();
      } else {
        p.last_failure = now;
        p.why = outcome.copy.failure;
      }
    });
    round.further.push_back(std::move(outcome));
  }
  return round;
}

std::vector<PlaceState> CopyKeeper::PlacesToTell() {
  std::vector<PlaceState> told;
  CopiesState state;
  if (!ReadState(fs_, &state).ok()) return told;
  const int today = DayKey(clock_());
  for (PlaceState& p : state.places) {
    if (!p.failing() || p.told_day == today) continue;
    // Marked before it is added, so the returned entry also carries today's mark.
    p.told_day = today;
    told.push_back(p);
  }
  if (!told.empty()) (void)WriteState(fs_, state);
  return told;
}

}  // namespace copies
