/*
 * Finds the newest record of the sales file by its position, either in the file as it stands or as
 * it was before a sale that is still pending. For the latter, the journal gives the former length,
 * which tells which record was last, and the saved bytes, which are laid over that record in
 * memory. The file on disk keeps its sale bytes.
 */
#include "store/last_sale.h"

#include <algorithm>
#include <vector>

#include "storage/closing.h"
#include "storage/record_file.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"

namespace store {

using storage::RecordFile;
using storage::Status;

Status LastSale(storage::FileSystem& fs, storage::RegistroVenta* venta) {
  RecordFile file(fs);
  int32_t count = 0;
  // The length comes from the struct, as the record is read straight into it; it has to equal the
  // length of the sales layout.
  Status status = file.Open(storage::VentaLayout().file_name, sizeof *venta);
  if (status.ok()) status = file.Count(&count);
  // Records are numbered from 1, so the count is also the number of the last one.
  if (status.ok() && count > 0) status = file.Read(count, *venta);
  return storage::CloseKeepingFirstError(file, std::move(status));
}

Status LastSaleBeforePendingSale(storage::FileSystem& fs, storage::RegistroVenta* venta) {
  const storage::RecordLayout& layout = storage::VentaLayout();
  storage::RollbackJournal journal;
  // Points into `journal`, which must therefore live, unchanged, as long as this is used.
  const storage::BeforeImage* former = nullptr;
  if (storage::ReadPendingJournal(fs, kJournalFile, &journal)) {
    for (const auto& image : journal.files()) {
      if (image.name() == layout.file_name) former = &image;
    }
  }
  if (former == nullptr) return LastSale(fs, venta);

  // The last record within the former length, with the bytes that the sale wrote over.
  int32_t count = 0;
  Status status = storage::CountFor(layout.file_name, former->length(), layout.length, &count);
  // No records before the pending sale: success, with `venta` untouched.
  if (!status.ok() || count == 0) return status;
  std::vector<uint8_t> record(layout.length);
  RecordFile file(fs);
  status = file.Open(layout.file_name, layout.length);
  if (status.ok()) status = file.Read(count, record);
  status = storage::CloseKeepingFirstError(file, std::move(status));
  // `venta` is assigned only after this check, so a failed read leaves it as given.
  if (!status.ok()) return status;
  const int64_t start = static_cast<int64_t>(count - 1) * static_cast<int64_t>(layout.length);
  const int64_t end = start + static_cast<int64_t>(layout.length);
  // Only the overlap of a region with the record is copied. With count 3 and length 100 the record
  // spans bytes 200 to 299; a region of 50 bytes at 280 gives from 280 and to 300, so 20 bytes go
  // to record[80] onwards. A region outside the record gives from >= to and copies nothing.
  for (const auto& region : former->regions()) {
    const int64_t from = std::max(start, region.offset);
    const int64_t to = std::min(end, region.offset + static_cast<int64_t>(region.bytes.size()));
    for (int64_t at = from; at < to; ++at)
      record[static_cast<size_t>(at - start)] = region.bytes[static_cast<size_t>(at - region.offset)];
  }
  *venta = storage::RecordFromBytes<storage::RegistroVenta>(record);
  return status;
}

}  // namespace store
