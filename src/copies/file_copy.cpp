/*
 * Copies, compares and hashes files one piece at a time, and writes or reads small text files
 * whole. CopyFile fills in the size that CompareFile later checks, so the same CopiedFile goes
 * through both, in that order. With a turn, the loops take the data file before opening it, ask
 * Wanted before each piece and give the turn back after closing. A claim is told by *given_up and
 * not by the status, so a caller has to look at both.
 */
#include "copies/file_copy.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "copies/sha256.h"
#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/whole_file.h"

namespace copies {

using storage::FileOperation;
using storage::OpenMode;
using storage::Status;

namespace {

// Either separator counts: "datos/a.txt" gives "a.txt", and a name without one comes back whole.
std::string LastPart(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Advance(Progress* progress) {
  // Relaxed order is enough: the count guards no other data, it only shows that work goes on.
  if (progress) progress->fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The turn of a data file, given back once the file is closed, whatever happens.
class HeldTurn {
 public:
  // Expects a turn that Take has already granted; with null the destructor does nothing.
  explicit HeldTurn(DataFilesTurn* turn) : turn_(turn) {}
  ~HeldTurn() {
    if (turn_) turn_->Give();
  }
  HeldTurn(const HeldTurn&) = delete;
  HeldTurn& operator=(const HeldTurn&) = delete;

 private:
  DataFilesTurn* turn_;
};

Status CopyFile(storage::FileSystem& fs, const std::string& from, const std::string& to, CopiedFile* copied,
                DataFilesTurn* turn, bool* given_up, Progress* progress) {
  *copied = CopiedFile();
  copied->name = LastPart(from);
  if (given_up) *given_up = false;
  // Asked before HeldTurn exists: a refused Take has counted nothing, so there must be no Give for
  // it.
  if (turn && !turn->Take()) {
    *given_up = true;
    return Status::OK();
  }
  // Declared outside the block so that it outlives the turn: an action need not wait for the flush
  // below.
  std::unique_ptr<storage::File> target;
  int64_t offset = 0;
  {
    // Declared before `source`, so it is destroyed after it, on the early returns too.
    const HeldTurn held(turn);
    std::unique_ptr<storage::File> source;
    Status status = fs.Open(from, OpenMode::kReadOnly, &source);
    // A missing source is no failure: `present` stays false and the target is never opened.
    if (!status.ok()) return status.error_code() == ENOENT ? Status::OK() : status;
    copied->present = true;
    status = fs.Open(to, OpenMode::kCreateNew, &target);
    if (!status.ok()) {
      (void)source->Close();
      return status;
    }
    std::vector<uint8_t> piece(kPieceBytes);
    for (;;) {
      if (turn && turn->Wanted()) {
        *given_up = true;
        break;
      }
      size_t got = 0;
      status = source->ReadAt(offset, piece, &got);
      // Zero bytes end a file that is an exact multiple of kPieceBytes: for 2 MiB, two full pieces
      // and then a third read that gets nothing.
      if (!status.ok() || got == 0) break;
      status = target->WriteAt(offset, std::span<const uint8_t>(piece.data(), got));
      if (!status.ok()) break;
      offset += static_cast<int64_t>(got);
      Advance(progress);
      // A short piece is the last one: 2.5 MiB ends with its third read, of 524288 bytes.
      if (got < piece.size()) break;
    }
    status = storage::CloseKeepingFirstError(*source, std::move(status));
    if (!status.ok() || (given_up && *given_up)) {
      (void)target->Close();
      return status;
    }
  }
  // `from` is let go here; the copy is flushed without holding it.
  Status status = target->Flush();
  status = storage::CloseKeepingFirstError(*target, std::move(status));
  if (!status.ok()) return status;
  copied->size = offset;
  return Status::OK();
}

Status CompareFile(storage::FileSystem& fs, const std::string& from, const std::string& to, CopiedFile* copied,
                   DataFilesTurn* turn, bool* given_up, Progress* progress) {
  if (given_up) *given_up = false;
  std::unique_ptr<storage::File> back;
  // Opened before the turn is taken: the copy is no data file, so no action has to wait for this.
  Status status = fs.Open(to, OpenMode::kReadBack, &back);
  if (!status.ok()) return status;
  if (turn && !turn->Take()) {
    *given_up = true;
    (void)back->Close();
    return Status::OK();
  }
  const HeldTurn held(turn);
  std::unique_ptr<storage::File> source;
  status = fs.Open(from, OpenMode::kReadOnly, &source);
  if (!status.ok()) {
    (void)back->Close();
    return status;
  }
  std::vector<uint8_t> piece(kPieceBytes);
  std::vector<uint8_t> original(kPieceBytes);
  int64_t offset = 0;
  for (;;) {
    if (turn && turn->Wanted()) {
      *given_up = true;
      break;
    }
    size_t got = 0;
    size_t had = 0;
    status = back->ReadAt(offset, piece, &got);
    if (status.ok()) status = source->ReadAt(offset, original, &had);
    if (!status.ok()) break;
    // The counts are compared first, so memcmp sees only bytes that both reads filled; a source
    // longer or shorter than its copy fails here too.
    if (got != had || std::memcmp(piece.data(), original.data(), got) != 0) {
      status = Status::IOError(to, FileOperation::kRead, EIO);
      break;
    }
    offset += static_cast<int64_t>(got);
    Advance(progress);
    if (got < piece.size()) break;
  }
  status = storage::CloseKeepingFirstError(*source, std::move(status));
  status = storage::CloseKeepingFirstError(*back, std::move(status));
  if (!status.ok() || (given_up && *given_up)) return status;
  // Matching bytes are not enough: the length compared must also be the one that CopyFile counted.
  if (offset != copied->size) return Status::IOError(to, FileOperation::kRead, EIO);
  return Status::OK();
}

Status HashFile(storage::FileSystem& fs, const std::string& name, int64_t* size, std::string* sha256,
                Progress* progress) {
  // Without a turn or a stop flag the loop has no reason to give up, so no given_up is passed.
  return HashInTurn(fs, name, storage::OpenMode::kReadBack, nullptr, nullptr, nullptr, size, sha256, progress);
}

Status HashInTurn(storage::FileSystem& fs, const std::string& name, storage::OpenMode mode, DataFilesTurn* turn,
                  const std::atomic<bool>* stop, bool* given_up, int64_t* size, std::string* sha256,
                  Progress* progress) {
  if (given_up) *given_up = false;
  if (turn && !turn->Take()) {
    *given_up = true;
    return Status::OK();
  }
  const HeldTurn held(turn);
  std::unique_ptr<storage::File> file;
  Status status = fs.Open(name, mode, &file);
  if (!status.ok()) return status;
  Sha256 hash;
  std::vector<uint8_t> piece(kPieceBytes);
  int64_t offset = 0;
  for (;;) {
    if ((turn && turn->Wanted()) || (stop && stop->load())) {
      if (given_up) *given_up = true;
      break;
    }
    size_t got = 0;
    status = file->ReadAt(offset, piece, &got);
    if (!status.ok()) break;
    hash.Update(std::span<const uint8_t>(piece.data(), got));
    offset += static_cast<int64_t>(got);
    Advance(progress);
    if (got < piece.size()) break;
  }
  status = storage::CloseKeepingFirstError(*file, std::move(status));
  // The results are set only for a file read to its end; after a failure or a giving up the
  // caller's values stay as they were.
  if (!status.ok() || (given_up && *given_up)) return status;
  *size = offset;
  *sha256 = hash.FinishHex();
  return Status::OK();
}

Status CheckFile(storage::FileSystem& fs, const std::string& name, const CopiedFile& expected, Progress* progress) {
  int64_t size = 0;
  std::string sha256;
  Status status = HashFile(fs, name, &size, &sha256, progress);
  if (!status.ok()) return status;
  // expected.present is not looked at: a file that cannot be opened has already come back as
  // HashFile's failure.
  if (size != expected.size || sha256 != expected.sha256) return Status::IOError(name, FileOperation::kRead, EBADMSG);
  return Status::OK();
}

Status WriteWholeFile(storage::FileSystem& fs, const std::string& name, const std::string& text) {
  const std::string temp = name + ".tmp";
  // A leftover of an earlier stop is no file of anyone's; the new one is made here,
  // never written through a link that stands in its place.
  bool left = false;
  if (fs.Exists(temp, &left).ok() && left) (void)storage::RemoveDurably(fs, temp);
  std::unique_ptr<storage::File> file;
  Status status = fs.Open(temp, OpenMode::kCreateNew, &file);
  if (!status.ok()) return status;
  status = file->WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (status.ok()) status = file->Flush();
  status = storage::CloseKeepingFirstError(*file, std::move(status));
  bool renamed = false;
  if (status.ok()) status = storage::RenameDurably(fs, temp, name, &renamed);
  // Looks at `renamed` and not at the status, which can be a failure although the rename was done;
  // the temporary file goes only when it was not renamed.
  if (!renamed) (void)fs.Remove(temp);
  return status;
}

Status ReadSmallFile(storage::FileSystem& fs, const std::string& name, size_t most, std::string* text) {
  bool too_long = false;
  Status status = storage::ReadWholeFile(fs, name, static_cast<int64_t>(most), text, &too_long);
  if (status.ok() && too_long) {
    // Cleared so that part of a file that is too long is not taken for the whole.
    text->clear();
    return Status::IOError(name, FileOperation::kRead, EFBIG);
  }
  return status;
}

}  // namespace copies
