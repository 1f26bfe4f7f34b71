#include "copies/file_copy.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <memory>
#include <span>
#include <vector>

#include "copies/sha256.h"
#include "storage/closing.h"
#include "storage/durable_names.h"

namespace copies {

using storage::FileOperation;
using storage::OpenMode;
using storage::Status;

namespace {

std::string LastPart(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Advance(Progress* progress) {
  if (progress) progress->fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// A SHA-256 taken on a thread of its own, a piece at a time: the caller hands a piece
// over and may fill another meanwhile; the piece it handed over before is its own again
// once Take returns. A file of one piece is hashed at once, without a thread.
class PieceHasher {
 public:
  explicit PieceHasher(bool threaded) {
    if (threaded) thread_ = std::thread([this] { Run(); });
  }
  ~PieceHasher() {
    if (!thread_.joinable()) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !busy_; });
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  PieceHasher(const PieceHasher&) = delete;
  PieceHasher& operator=(const PieceHasher&) = delete;

  void Take(std::span<const uint8_t> piece) {
    if (!thread_.joinable()) {
      hash_.Update(piece);
      return;
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !busy_; });
      piece_ = piece;
      busy_ = true;
    }
    changed_.notify_all();
  }

  std::string FinishHex() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    return hash_.FinishHex();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || done_; });
      if (!busy_) return;
      const std::span<const uint8_t> piece = piece_;
      lock.unlock();
      hash_.Update(piece);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  Sha256 hash_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::span<const uint8_t> piece_;
  bool busy_ = false;
  bool done_ = false;
  std::thread thread_;  // last: it runs on the members above
};

// The turn of a data file, given back once the file is closed, whatever happens.
class HeldTurn {
 public:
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
  if (turn && !turn->Take()) {
    *given_up = true;
    return Status::OK();
  }
  std::unique_ptr<storage::File> target;
  int64_t offset = 0;
  {
    const HeldTurn held(turn);
    std::unique_ptr<storage::File> source;
    Status status = fs.Open(from, OpenMode::kReadOnly, &source);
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
      if (!status.ok() || got == 0) break;
      status = target->WriteAt(offset, std::span<const uint8_t>(piece.data(), got));
      if (!status.ok()) break;
      offset += static_cast<int64_t>(got);
      Advance(progress);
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
  // Each piece is hashed on a thread of its own while the next is read and compared, one
  // piece at a time and in order; the two halves of the work then cost about as much as
  // the longer of them.
  PieceHasher hash(copied->size > static_cast<int64_t>(kPieceBytes));
  std::vector<uint8_t> pieces[2] = {std::vector<uint8_t>(kPieceBytes), std::vector<uint8_t>(kPieceBytes)};
  std::vector<uint8_t> original(kPieceBytes);
  int64_t offset = 0;
  for (int k = 0;; k ^= 1) {
    if (turn && turn->Wanted()) {
      *given_up = true;
      break;
    }
    std::vector<uint8_t>& piece = pieces[k];
    size_t got = 0;
    size_t had = 0;
    status = back->ReadAt(offset, piece, &got);
    if (status.ok()) status = source->ReadAt(offset, original, &had);
    if (!status.ok()) break;
    if (got != had || std::memcmp(piece.data(), original.data(), got) != 0) {
      status = Status::IOError(to, FileOperation::kRead, EIO);
      break;
    }
    hash.Take(std::span<const uint8_t>(piece.data(), got));
    offset += static_cast<int64_t>(got);
    Advance(progress);
    if (got < piece.size()) break;
  }
  status = storage::CloseKeepingFirstError(*source, std::move(status));
  status = storage::CloseKeepingFirstError(*back, std::move(status));
  if (!status.ok() || (given_up && *given_up)) return status;
  if (offset != copied->size) return Status::IOError(to, FileOperation::kRead, EIO);
  copied->sha256 = hash.FinishHex();
  return Status::OK();
}

Status HashFile(storage::FileSystem& fs, const std::string& name, int64_t* size, std::string* sha256,
                Progress* progress) {
  std::unique_ptr<storage::File> file;
  Status status = fs.Open(name, OpenMode::kReadBack, &file);
  if (!status.ok()) return status;
  Sha256 hash;
  std::vector<uint8_t> piece(kPieceBytes);
  int64_t offset = 0;
  for (;;) {
    size_t got = 0;
    status = file->ReadAt(offset, piece, &got);
    if (!status.ok()) break;
    hash.Update(std::span<const uint8_t>(piece.data(), got));
    offset += static_cast<int64_t>(got);
    Advance(progress);
    if (got < piece.size()) break;
  }
  status = storage::CloseKeepingFirstError(*file, std::move(status));
  if (!status.ok()) return status;
  *size = offset;
  *sha256 = hash.FinishHex();
  return Status::OK();
}

Status CheckFile(storage::FileSystem& fs, const std::string& name, const CopiedFile& expected, Progress* progress) {
  int64_t size = 0;
  std::string sha256;
  Status status = HashFile(fs, name, &size, &sha256, progress);
  if (!status.ok()) return status;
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
  if (!renamed) (void)fs.Remove(temp);
  return status;
}

Status ReadSmallFile(storage::FileSystem& fs, const std::string& name, size_t most, std::string* text) {
  text->clear();
  std::unique_ptr<storage::File> file;
  Status status = fs.Open(name, OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  std::vector<uint8_t> bytes(most + 1);
  size_t got = 0;
  status = file->ReadAt(0, bytes, &got);
  status = storage::CloseKeepingFirstError(*file, std::move(status));
  if (!status.ok()) return status;
  if (got > most) return Status::IOError(name, FileOperation::kRead, EFBIG);
  text->assign(reinterpret_cast<const char*>(bytes.data()), got);
  return Status::OK();
}

}  // namespace copies
