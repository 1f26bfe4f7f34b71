/*
 * Maps record numbers to byte offsets in a file and fills with spaces whatever the file lacks.
 * Write and Append check their arguments and meet in PlaceAt, which takes a before-image, then
 * writes, and puts the former bytes back if the write fails. Open must come first: without an open
 * file the reads and writes return EBADF, while Close returns OK.
 */
#include "storage/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "storage/closing.h"
#include "storage/whole_file.h"

namespace storage {

// 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and becomes 4.
int64_t RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;
  double result = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
  return static_cast<int64_t>(result);
}

// The one is added before rounding, so a tie falls differently than in CountFor. With records of
// 100 bytes, a length of 250 gives 3.5 and so position 4, though the count is 2; a length of 240
// gives 3.4 and position 3, which writes over the 40 odd bytes. record_length must not be zero.
int64_t AppendPosition(int64_t length, size_t record_length) {
  return RoundHalfEven(static_cast<double>(length) / static_cast<double>(record_length) + 1.0);
}

Status CountFor(const std::string& name, int64_t length, size_t record_length, int32_t* count) {
  int64_t n = RoundHalfEven(static_cast<double>(length) / static_cast<double>(record_length));
  // One past the count must still be a record number, so appends never overflow.
  if (n >= std::numeric_limits<int32_t>::max()) return Status::IOError(name, FileOperation::kLength, EOVERFLOW);
  *count = static_cast<int32_t>(n);
  return Status::OK();
}

// n must be at least 1. With records of 10 bytes and an image of 25, record 3 gets 5 bytes and 5
// spaces, and record 4 is all spaces.
std::vector<uint8_t> RecordOfImage(std::span<const uint8_t> image, int64_t n, size_t record_length) {
  std::vector<uint8_t> record(record_length, ' ');
  int64_t offset = (n - 1) * static_cast<int64_t>(record_length);
  if (offset < static_cast<int64_t>(image.size())) {
    size_t available = std::min(record_length, image.size() - static_cast<size_t>(offset));
    std::copy_n(image.begin() + offset, available, record.begin());
  }
  return record;
}

RecordFile::~RecordFile() {
  // Only reached open on a path that is already reporting another failure.
  if (file_) (void)Close();
}

Status RecordFile::NotOpen() const { return Status::IOError(name_, FileOperation::kNone, EBADF); }

Status RecordFile::Open(const std::string& name, size_t record_length, OpenMode mode) {
  if (file_) (void)Close();
  name_ = name;
  record_length_ = record_length;
  Status status = fs_.Open(name, mode, &file_);
  if (!status.ok()) {
    file_.reset();
    return status;
  }
  return Status::OK();
}

Status RecordFile::Length(int64_t* length) {
  if (!file_) return NotOpen();
  return file_->Length(length);
}

Status RecordFile::Count(int32_t* count) {
  int64_t length = 0;
  Status status = Length(&length);
  if (!status.ok()) return status;
  return CountFor(name_, length, record_length_, count);
}

Status RecordFile::Read(int32_t n, std::span<uint8_t> record) {
  if (!file_) return NotOpen();
  if (n < 1 || record.size() != record_length_) return Status::IOError(name_, FileOperation::kRead, EINVAL);
  size_t got = 0;
  // Widened to 64 bits before multiplying, since the offset of a high record number does not fit
  // in 32.
  Status status = file_->ReadAt(static_cast<int64_t>(n - 1) * static_cast<int64_t>(record_length_), record, &got);
  if (!status.ok()) return status;
  std::fill(record.begin() + static_cast<ptrdiff_t>(got), record.end(), uint8_t{' '});
  return Status::OK();
}

Status RecordFile::ReadAll(std::vector<uint8_t>* bytes) {
  if (!file_) return NotOpen();
  bool too_long = false;  // a record file may be as long as the disk allows
  return ReadWholeFile(*file_, std::numeric_limits<int64_t>::max(), bytes, &too_long);
}

// Needs an open file, which Write and Append check. The length is read once and serves the append
// position, the gap and the before-image alike.
Status RecordFile::PlaceAt(int64_t offset, std::span<const uint8_t> data, std::optional<BeforeImage>* before) {
  int64_t length = 0;
  Status status = file_->Length(&length);
  if (!status.ok()) return status;
  if (offset == kAppendOffset) {
    const int64_t position = AppendPosition(length, record_length_);
    if (position > std::numeric_limits<int32_t>::max()) return Status::IOError(name_, FileOperation::kWrite, EFBIG);
    offset = (position - 1) * static_cast<int64_t>(record_length_);
  }

  // A write past the end fills the gap with spaces, in the same single write.
  std::vector<uint8_t> padded;
  int64_t start = offset;
  if (offset > length) {
    // With records of 10 bytes and a length of 20, writing record 5 (offset 40) becomes one write
    // of 30 bytes at 20: 20 spaces, then the record.
    padded.assign(static_cast<size_t>(offset - length), ' ');
    padded.insert(padded.end(), data.begin(), data.end());
    // data now points into padded, which therefore has to live until WriteAt returns.
    data = padded;
    start = length;
  }

  // What this write covers, to put it back if it fails half way.
  BeforeImage former(name_, true, length);
  status = former.Cover(*file_, start, data.size());
  if (!status.ok()) return status;

  status = file_->WriteAt(start, data);
  // The caller gets the error of the write, not that of the restoring.
  if (!status.ok()) (void)former.RestoreInto(*file_);
  // Handed over after a failed write too, so the caller can still undo it if the restoring failed.
  if (before) before->emplace(std::move(former));
  return status;
}

Status RecordFile::Write(int32_t n, std::span<const uint8_t> record, std::optional<BeforeImage>* before) {
  if (!file_) return NotOpen();
  if (n < 1 || record.size() != record_length_) return Status::IOError(name_, FileOperation::kWrite, EINVAL);
  return PlaceAt(static_cast<int64_t>(n - 1) * static_cast<int64_t>(record_length_), record, before);
}

Status RecordFile::Append(std::span<const uint8_t> record, std::optional<BeforeImage>* before) {
  if (!file_) return NotOpen();
  if (record.size() != record_length_) return Status::IOError(name_, FileOperation::kWrite, EINVAL);
  return PlaceAt(kAppendOffset, record, before);
}

Status RecordFile::Flush() {
  if (!file_) return NotOpen();
  return file_->Flush();
}

Status RecordFile::Truncate(int64_t length) {
  if (!file_) return NotOpen();
  return file_->Truncate(length);
}

Status RecordFile::Close() {
  if (!file_) return Status::OK();
  Status status = file_->Close();
  // Dropped even when closing fails, so a second Close returns OK and the destructor does not try
  // again.
  file_.reset();
  return status;
}

Status ReadImage(FileSystem& fs, const std::string& name, size_t record_length, std::vector<uint8_t>* image,
                 int32_t* count, OpenMode mode) {
  RecordFile file(fs);
  Status status = file.Open(name, record_length, mode);
  if (status.ok()) status = file.ReadAll(image);
  if (status.ok()) status = CountFor(name, static_cast<int64_t>(image->size()), record_length, count);
  // A failed step skips the later ones but still arrives here, and its error outranks one from
  // closing.
  return CloseKeepingFirstError(file, std::move(status));
}

Status FileExists(FileSystem& fs, const std::string& name, bool* exists) { return fs.Exists(name, exists); }

}  // namespace storage
