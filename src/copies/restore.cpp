/*
 * Puts a copy's files in the place of the data files by way of a note on disk, so that a stopped
 * restore can be taken up again. Restore finishes any earlier note, checks the copy, saves the
 * present files as a new copy, stages the copy's files under a suffix and writes the note.
 * FinishPendingRestore reads that note back and does the renames and removals. It serves a fresh
 * restore and a stopped one alike, so each of its steps must bear being repeated.
 */
#include "copies/restore.h"

#include <cerrno>
#include <string_view>

#include "copies/copy_names.h"
#include "copies/file_copy.h"
#include "storage/durable_names.h"
#include "storage/layouts.h"
#include "storage/record_file.h"
#include "store/file_sale.h"

namespace copies {

using storage::FileOperation;
using storage::Status;

namespace {

constexpr std::string_view kFirstLine = "quelvaro restaurar 1";
constexpr size_t kLongestNote = 4096;

struct Replacement {
  std::string name;
  bool present = false;
};

// Absent files are listed too, as their data files have to be removed. The closing "fin" lets
// ParseNote tell a whole note from one cut short, which would replace some files and leave out
// others.
std::string NoteText(const Manifest& manifest) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const CopiedFile& file : manifest.files) text += file.name + (file.present ? " presente\n" : " ausente\n");
  return text + "fin\n";
}

// Takes the note whole or not at all: after false, `replacements` may hold the lines read so far
// and is not to be used.
bool ParseNote(const std::string& text, std::vector<Replacement>* replacements) {
  replacements->clear();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kFirstLine || lines.back() != "fin") return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const size_t space = lines[i].find(' ');
    if (space == std::string::npos) return false;
    Replacement r{lines[i].substr(0, space), false};
    const std::string what = lines[i].substr(space + 1);
    // Only names of data files pass, so a damaged note cannot make the renames and removals touch
    // another file.
    if (!storage::IsDataFile(r.name) || (what != "presente" && what != "ausente")) return false;
    r.present = what == "presente";
    replacements->push_back(r);
  }
  return true;
}

// Whether a note of replacements under way is there; one that cannot be told counts as there.
bool StillPending(storage::FileSystem& fs) {
  bool noted = true;
  return !storage::FileExists(fs, kPendingRestore, &noted).ok() || noted;
}

// To be run only when no note is there: FinishPendingRestore takes a missing staged file for one
// already renamed, so removing one under a note would leave the old data file in place unnoticed.
void RemoveStaged(storage::FileSystem& fs) {
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    (void)fs.Remove(std::string(layout->file_name) + kRestoredSuffix);
  }
}

}  // namespace

Status FinishPendingRestore(storage::FileSystem& fs, bool* finished) {
  if (finished) *finished = false;
  std::string text;
  Status status = ReadSmallFile(fs, kPendingRestore, kLongestNote, &text);
  if (!status.ok()) return status.error_code() == ENOENT ? Status::OK() : status;
  std::vector<Replacement> replacements;
  // Nothing is replaced from a note that does not parse. The note stays, so a later Restore stops
  // here as well.
  if (!ParseNote(text, &replacements)) return Status::IOError(kPendingRestore, FileOperation::kRead, EBADMSG);
  // A failure returns with the note still there, and the next call starts again from its first
  // line; what was done before is found with no staged file, or already absent, and is passed
  // over.
  for (const Replacement& r : replacements) {
    const std::string staged = r.name + kRestoredSuffix;
    bool there = false;
    if (r.present) {
      status = storage::FileExists(fs, staged, &there);
      if (status.ok() && there) status = storage::RenameDurably(fs, staged, r.name);
      // Gone already: it took the file's name before the stop.
    } else {
      status = storage::FileExists(fs, r.name, &there);
      if (status.ok() && there) status = storage::RemoveDurably(fs, r.name);
    }
    if (!status.ok()) return status;
  }
  // Once the note is gone the restore is done: should a power cut bring it back, its
  // replacements are found done and it goes again.
  bool removed = false;
  status = storage::RemoveDurably(fs, kPendingRestore, &removed);
  // `removed` decides, not the status: a removal that reports a failure after the note is gone
  // still counts as done.
  if (!removed) return status;
  if (finished) *finished = true;
  return Status::OK();
}

RestoreOutcome Restore(storage::FileSystem& fs, const std::string& copy_folder, std::time_t now) {
  // `result` starts as kFailed, so the returns below that set only `failure` report that.
  RestoreOutcome outcome;
  // An older restore uses the same staged names, so it has to be finished before RemoveStaged
  // clears them below.
  outcome.failure = FinishPendingRestore(fs);
  if (!outcome.failure.ok()) {
    outcome.pending = StillPending(fs);
    return outcome;
  }
  outcome.copy = ReadCopy(fs, copy_folder);
  if (outcome.copy.reading == ManifestReading::kNewerForm) {
    outcome.result = RestoreOutcome::Result::kNewerForm;
    return outcome;
  }
  if (!outcome.copy.whole()) {
    outcome.result = RestoreOutcome::Result::kNotACopy;
    return outcome;
  }
  outcome.failure = CheckCopy(fs, outcome.copy);
  if (!outcome.failure.ok()) {
    outcome.result = RestoreOutcome::Result::kDamaged;
    return outcome;
  }
  bool journal = true;
  outcome.failure = storage::FileExists(fs, store::kJournalFile, &journal);
  if (!outcome.failure.ok()) return outcome;
  if (journal) {
    outcome.result = RestoreOutcome::Result::kJournalThere;
    return outcome;
  }

  // The files as they are, kept as a copy of their own (unrotated: the copy to be put
  // back may be one that the rule would now let go).
  bool any = false;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    bool exists = false;
    if (storage::FileExists(fs, layout->file_name, &exists).ok() && exists) any = true;
  }
  if (any) {
    std::vector<FoundCopy> found;
    (void)FindCopies(fs, kCopiesFolder, &found);
    CopyRequest request;
    request.place = kCopiesFolder;
    request.made = now;
    // If the highest found is 7 this copy gets 8, and KeptByRule, which orders by sequence, ranks
    // it before them whatever the clock says.
    request.sequence = HighestSequence(found) + 1;
    request.make_place = true;
    outcome.before = MakeCopy(fs, CopySource(), request);
    if (outcome.before.result != CopyOutcome::Result::kMade) {
      outcome.failure = outcome.before.failure;
      return outcome;
    }
    outcome.before_made = true;
  }

  // The copy's files beside the data files, each checked as it lands.
  RemoveStaged(fs);
  for (const CopiedFile& file : outcome.copy.manifest.files) {
    if (!file.present) continue;
    const std::string staged = file.name + kRestoredSuffix;
    CopiedFile copied;
    const std::string from = InFolder(copy_folder, file.name);
    Status status = CopyFile(fs, from, staged, &copied);
    if (status.ok()) status = CompareFile(fs, from, staged, &copied);
    // The staged file is held to the manifest's entry, so a source that changed after CheckCopy is
    // caught here.
    if (status.ok()) status = CheckFile(fs, staged, file);
    // A mismatch is reported under the name of the copy's file, not under the temporary one.
    if (status.error_code() == EBADMSG) status = Status::IOError(from, FileOperation::kRead, EBADMSG);
    if (!status.ok()) {
      RemoveStaged(fs);
      outcome.failure = status;
      return outcome;
    }
  }
  // Written only after every staged file has passed, because from here on FinishPendingRestore
  // acts on the note without checking contents again.
  outcome.failure = WriteWholeFile(fs, kPendingRestore, NoteText(outcome.copy.manifest));
  if (!outcome.failure.ok()) {
    outcome.pending = StillPending(fs);
    // A failed write may still have left a note; the staged files go only when it is certain that
    // there is none.
    if (!outcome.pending) RemoveStaged(fs);
    return outcome;
  }
  outcome.failure = FinishPendingRestore(fs);
  if (!outcome.failure.ok()) {
    outcome.pending = StillPending(fs);
    return outcome;
  }
  outcome.result = RestoreOutcome::Result::kRestored;
  return outcome;
}

}  // namespace copies
