#include "store/record_in_place.h"

#include <cerrno>
#include <optional>

#include "storage/before_image.h"
#include "storage/closing.h"
#include "storage/record_file.h"

namespace store {

using storage::BeforeImage;
using storage::FileSystem;
using storage::RecordFile;
using storage::Status;

Outcome PutRecord(FileSystem& fs, const std::string& name, std::span<const uint8_t> record, int32_t number,
                  int32_t most_records) {
  bool existed = false;
  Status status = storage::FileExists(fs, name, &existed);
  if (!status.ok()) return status;

  // The image of what the write changes; none when it failed before changing anything.
  std::optional<BeforeImage> former;
  RecordFile file(fs);
  status = file.Open(name, record.size());
  bool full = false;
  if (status.ok() && number == kAppend && most_records > 0) {
    int32_t count = 0;
    status = file.Count(&count);
    full = status.ok() && count >= most_records;
    if (full) status = Status::IOError(name, storage::FileOperation::kWrite, EFBIG);
  }
  if (status.ok()) status = number == kAppend ? file.Append(record, &former) : file.Write(number, record, &former);
  // On the disk itself before the user is shown the record as kept.
  if (status.ok()) status = file.Flush();
  status = storage::CloseKeepingFirstError(file, std::move(status));
  if (status.ok()) return status;

  // A write that failed has put its bytes back already; a record that may be on disk
  // though its flush or closing failed is taken out again, and a file that this call
  // created is taken away. Best effort: the first failure is what the caller reports.
  if (former) {
    former->set_existed(existed);
    (void)former->Restore(fs);
  } else if (!existed) {
    (void)BeforeImage(name, false, 0).Restore(fs);
  }
  if (full) return Outcome::CatalogFull(name, most_records);
  return status;
}

}  // namespace store
