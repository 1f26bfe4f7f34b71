#include "catalogs/record_in_place.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "storage/record_file.h"

namespace catalogs {

using storage::FileSystem;
using storage::OpenMode;
using storage::RecordFile;
using storage::Status;

namespace {

// What the write is about to change, to put it back.
struct Former {
  bool existed = false;
  int64_t length = 0;
  int64_t offset = 0;
  std::vector<uint8_t> bytes;  // the file's bytes from offset that the record covers
};

// Used once the record may be in the file already (its closing failed). Best effort:
// the caller reports the first failure whatever happens here.
void PutBack(FileSystem& fs, const std::string& name, const Former& former) {
  if (!former.existed) {
    (void)fs.Remove(name);
    return;
  }
  std::unique_ptr<storage::File> file;
  if (!fs.Open(name, OpenMode::kOpenOrCreate, &file).ok()) return;
  if (!former.bytes.empty()) (void)file->WriteAt(former.offset, former.bytes);
  (void)file->Truncate(former.length);
  (void)file->Close();
}

}  // namespace

Status PutRecord(FileSystem& fs, const std::string& name, std::span<const uint8_t> record, int32_t number) {
  Former former;
  Status status = storage::FileExists(fs, name, &former.existed);
  if (!status.ok()) return status;

  RecordFile file(fs);
  auto fail = [&](Status failure) {
    // A write that fails is undone by RecordFile itself; only a file that this call
    // created is left to take away.
    (void)file.Close();
    if (!former.existed) (void)fs.Remove(name);
    return failure;
  };
  const size_t length = record.size();
  status = file.Open(name, length);
  if (!status.ok()) return fail(status);
  status = file.Length(&former.length);
  if (!status.ok()) return fail(status);

  // The append position is the one RecordFile::Append takes from the same length.
  const int64_t target =
      number == kAppend ? storage::RoundHalfEven(static_cast<double>(former.length) / static_cast<double>(length) + 1.0)
                        : number;
  former.offset = (target - 1) * static_cast<int64_t>(length);
  if (former.offset < former.length) {
    std::vector<uint8_t> stored(length);
    status = file.Read(static_cast<int32_t>(target), stored);
    if (!status.ok()) return fail(status);
    stored.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), former.length - former.offset)));
    former.bytes = std::move(stored);
  }

  status = number == kAppend ? file.Append(record) : file.Write(number, record);
  if (!status.ok()) return fail(status);
  // On the disk itself before the user is shown the record as kept.
  status = file.Flush();
  Status closed = file.Close();
  if (status.ok()) status = closed;
  if (!status.ok()) PutBack(fs, name, former);
  return status;
}

}  // namespace catalogs
