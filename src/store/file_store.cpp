/*
 * Carries out store actions on the data files of one folder, working through record files,
 * whole-file reads and rewrites from storage. An action gets a layout, which names the file and
 * its record length, and leaves no file open of its own when it returns. A record's number is its
 * place in the file, so sorting or deleting can make numbers read earlier point at other records.
 * The one state kept between calls is the flag that Recover sets and LastSale reads, so Recover
 * has to run first for the last sale to allow for a journal still on disk.
 */
#include "store/file_store.h"

#include <cerrno>

#include "storage/closing.h"
#include "storage/layouts.h"
#include "storage/name_sort.h"
#include "storage/record_file.h"
#include "storage/replace_by_rewrite.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "store/last_sale.h"
#include "store/record_in_place.h"

namespace store {

using storage::RecordFile;
using storage::RecordLayout;
using storage::Status;

namespace {

// In a folder a record is its place in the file: entry k stands for record k + 1.
void NumberRecords(Records* records) {
  records->refs.resize(static_cast<size_t>(records->count));
  for (int32_t k = 0; k < records->count; ++k) records->refs[static_cast<size_t>(k)] = {k + 1, 0, 0};
}

}  // namespace

// Layouts are told apart by address, not by content: a copy of the products layout would get
// "temp.tmp". Callers pass on the reference that the layout function returned.
const char* TempFileOf(const RecordLayout& layout) {
  if (&layout == &storage::ProductoLayout()) return "tempo.tmp";
  if (&layout == &storage::ProveedorLayout()) return "temporal.tmp";
  return "temp.tmp";
}

Outcome FileStore::Recover(Recovery* found) {
  *found = Recovery{};
  found->left_by = kJournalFile;
  storage::Recovery journal;
  // A failed status does not by itself mean that the half-done sale is still there. If the journal
  // was rolled back, or was damaged but set aside, the flag below ends up false even when the call
  // reports an error.
  const Status status = storage::RollBackInterruptedAction(fs_, kJournalFile, &journal);
  found->undone = journal.rolled_back;
  found->damaged = journal.damaged;
  found->set_aside = journal.set_aside;
  found->set_aside_as = journal.set_aside_as;
  // Left in place: a journal that could be neither undone nor set aside.
  half_sale_left_ = journal.damaged ? !journal.set_aside : !journal.rolled_back && !status.ok();
  return status;
}

Outcome FileStore::Exists(const RecordLayout& layout, bool* exists) {
  return storage::FileExists(fs_, layout.file_name, exists);
}

Outcome FileStore::ReadAll(const RecordLayout& layout, Records* records) {
  Status status = storage::ReadImage(fs_, layout.file_name, layout.length, &records->image, &records->count);
  // Done after a failed read too, so that refs has as many entries as count says, whatever the
  // outcome.
  NumberRecords(records);
  return status;
}

WriteResult FileStore::SortAndReadAll(const RecordLayout& layout, Records* records) {
  WriteResult result;
  result.outcome = storage::OrdenarArchivo(fs_, layout.file_name, TempFileOf(layout), layout, &records->image,
                                           &records->count, &result.took_effect);
  // The sort has moved records, so the numbers are given anew; refs that a caller kept from before
  // it may now name other records.
  NumberRecords(records);
  return result;
}

Outcome FileStore::Read(const RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) {
  // Sized first, because the read fills the span it is given and does not grow the vector. When
  // the open fails, the caller is left with a full record of zeros.
  record->assign(layout.length, 0);
  RecordFile file(fs_);
  Status status = file.Open(layout.file_name, layout.length);
  if (status.ok()) status = file.Read(ref->number, *record);
  return storage::CloseKeepingFirstError(file, std::move(status));
}

WriteResult FileStore::Append(const RecordLayout& layout, std::span<const uint8_t> record) {
  // The limit goes with catalogs only; for other layouts 0 is handed over in its place.
  const int32_t most = storage::IsCatalog(layout) ? storage::kMostCatalogRecords : 0;
  return {PutRecord(fs_, layout.file_name, record, kAppend, most)};
}

WriteResult FileStore::Overwrite(const RecordLayout& layout, RecordRef* ref, std::span<const uint8_t> record) {
  return {PutRecord(fs_, layout.file_name, record, ref->number)};
}

WriteResult FileStore::Delete(const RecordLayout& layout, const RecordRef& ref, const ConfirmDeletion& confirm) {
  // The question comes when the copy reaches the record, with both files open.
  WriteResult result;
  // Records other than the one asked about are kept without a question. A refusal also answers
  // kKeep, so the rewrite runs on with the record in it, and result.confirmed is what tells a
  // refusal from a deletion. After dropping record 3 of 5, the former records 4 and 5 are numbers
  // 3 and 4.
  auto decide = [&](int32_t number, std::span<const uint8_t> record) {
    if (number != ref.number) return storage::Decision::kKeep;
    result.confirmed = confirm(record);
    return result.confirmed ? storage::Decision::kDrop : storage::Decision::kKeep;
  };
  result.outcome =
      storage::ReplaceByRewrite(fs_, layout.file_name, TempFileOf(layout), layout.length, decide, &result.took_effect);
  return result;
}

Outcome FileStore::Visit(const RecordLayout& layout, const std::function<void(std::span<const uint8_t> record)>& visit,
                         bool* shown) {
  *shown = false;
  RecordFile file(fs_);
  // The whole file is read and its length checked before the first visit, so a failure up to there
  // shows nothing at all.
  std::vector<uint8_t> image;
  int32_t count = 0;
  Status status = file.Open(layout.file_name, layout.length);
  if (status.ok()) status = file.ReadAll(&image);
  if (status.ok())
    status = storage::CountFor(layout.file_name, static_cast<int64_t>(image.size()), layout.length, &count);
  if (!status.ok()) {
    (void)file.Close();
    return status;
  }
  // The bytes come from an image local to this method: a visitor that needs them after the call
  // must copy them.
  for (int32_t k = 1; k <= count; ++k) visit(storage::RecordOfImage(image, k, layout.length));
  *shown = true;
  // A failure here comes after the records were visited, so the caller can get an error together
  // with *shown true.
  return file.Close();
}

Outcome FileStore::LastSale(storage::RegistroVenta* venta) {
  // The qualifier is needed: inside the class, the plain name finds this member, not the free
  // function.
  return half_sale_left_ ? LastSaleBeforePendingSale(fs_, venta) : store::LastSale(fs_, venta);
}

SaleResult FileStore::RecordSale(const SaleWrite& sale) { return store::RecordSale(fs_, sale); }

Outcome FileStore::ReadTogether(const std::vector<const RecordLayout*>& layouts, std::vector<Records>* records) {
  // Results stand at the index of their layout. Only image and count are filled; refs stays empty,
  // as the records are not numbered here.
  records->assign(layouts.size(), Records{});
  for (size_t i = 0; i < layouts.size(); ++i) {
    Records& read = (*records)[i];
    Status status = storage::ReadImage(fs_, layouts[i]->file_name, layouts[i]->length, &read.image, &read.count,
                                       storage::OpenMode::kReadOnly);
    // A file that is not there holds no records, and stays not there.
    if (!status.ok() && status.operation() == storage::FileOperation::kOpen && status.error_code() == ENOENT) {
      read = Records{};
      continue;
    }
    // Stops at the first real failure: if the second of three files fails, entry 0 is filled and
    // entry 2 is still empty.
    if (!status.ok()) return status;
  }
  return Status::OK();
}

}  // namespace store
