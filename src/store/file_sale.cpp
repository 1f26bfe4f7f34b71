#include "store/file_sale.h"

#include <cerrno>
#include <memory>

#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/record_file.h"
#include "storage/rollback_journal.h"

namespace store {
namespace {

using storage::BeforeImage;
using storage::File;
using storage::FileSystem;
using storage::RecordFile;
using storage::RecordLayout;
using storage::Status;

// The before-image of a file that the sale appends `count` records to: its length and,
// where the file ends in a partial record that the first append writes over, those bytes.
Status AppendImage(FileSystem& fs, const RecordLayout& layout, size_t count, BeforeImage* image) {
  Status status = BeforeImage::Take(fs, layout.file_name, image);
  if (!status.ok() || !image->existed()) return status;
  const int64_t at =
      (storage::AppendPosition(image->length(), layout.length) - 1) * static_cast<int64_t>(layout.length);
  // Opened for writing, as the sale will open it: on Windows another program may hold a
  // file without sharing it, and the sale is then refused before anything changes rather
  // than half way, with an undo that would have to wait until that program lets go.
  std::unique_ptr<File> file;
  status = fs.Open(layout.file_name, storage::OpenMode::kOpenOrCreate, &file);
  if (!status.ok()) return status;
  status = image->Cover(*file, at, count * layout.length);
  return storage::CloseKeepingFirstError(*file, std::move(status));
}

// The before-image of the products file, from its bytes as read: the records the sale
// rewrites.
BeforeImage ProductsImage(const std::vector<uint8_t>& products, const std::vector<ProductChange>& changes) {
  const RecordLayout& layout = storage::ProductoLayout();
  BeforeImage image(layout.file_name, true, static_cast<int64_t>(products.size()));
  for (const auto& change : changes) {
    const size_t from = static_cast<size_t>(change.number - 1) * layout.length;
    const size_t to = std::min(products.size(), from + layout.length);
    if (from < to) {
      image.AddRegion(static_cast<int64_t>(from), std::vector<uint8_t>(products.begin() + from, products.begin() + to));
    }
  }
  return image;
}

// Opens a file, lets `write` change it, puts it on disk and closes it.
template <typename Write>
Status Change(FileSystem& fs, const RecordLayout& layout, Write write) {
  RecordFile file(fs);
  Status status = file.Open(layout.file_name, layout.length);
  if (status.ok()) status = write(file);
  if (status.ok()) status = file.Flush();
  return storage::CloseKeepingFirstError(file, std::move(status));
}

// Removes a journal that is on disk; nothing else has changed when this is called.
void RemoveJournal(FileSystem& fs) {
  bool left = false;
  if (fs.Exists(kJournalFile, &left).ok() && left) (void)storage::RemoveDurably(fs, kJournalFile);
}

}  // namespace

SaleResult RecordSale(FileSystem& fs, const SaleWrite& sale) {
  // Another sale's journal is that sale's only way back: never written over.
  bool pending = false;
  Status status = fs.Exists(kJournalFile, &pending);
  if (status.ok() && pending) status = Status::IOError(kJournalFile, storage::FileOperation::kOpen, EEXIST);
  if (!status.ok()) return SaleResult::Failed(status, true);

  const RecordLayout& ventas = storage::VentaLayout();
  const RecordLayout& detalle = storage::DetalleVentaLayout();
  const RecordLayout& productos = storage::ProductoLayout();

  // The stock is worked out from the products file as it stands now (opened for writing
  // too, as above).
  std::vector<uint8_t> products;
  int32_t count = 0;
  status = storage::ReadImage(fs, productos.file_name, productos.length, &products, &count);
  if (!status.ok()) return SaleResult::Failed(status, true);
  const std::vector<ProductChange> changes = StockChanges(products, sale.stock);

  storage::RollbackJournal journal;
  BeforeImage image;
  status = AppendImage(fs, ventas, 1, &image);
  if (status.ok()) journal.Add(std::move(image));
  if (status.ok()) status = AppendImage(fs, detalle, sale.lines.size(), &image);
  if (status.ok()) journal.Add(std::move(image));
  if (!status.ok()) return SaleResult::Failed(status, true);
  journal.Add(ProductsImage(products, changes));
  status = journal.Write(fs, kJournalFile);
  if (!status.ok()) {
    // Nothing has changed yet; a journal that made it to disk only needs removing.
    RemoveJournal(fs);
    return SaleResult::Failed(status, true);
  }

  status = Change(fs, ventas, [&](RecordFile& f) { return f.Append(sale.venta); });
  if (status.ok()) {
    status = Change(fs, detalle, [&](RecordFile& f) {
      Status s;
      for (const auto& line : sale.lines) {
        if (s.ok()) s = f.Append(line);
      }
      return s;
    });
  }
  if (status.ok()) {
    status = Change(fs, productos, [&](RecordFile& f) {
      Status s;
      for (const auto& change : changes) {
        if (s.ok()) s = f.Write(change.number, change.record);
      }
      return s;
    });
  }
  // The sale counts as done only once its journal is gone; until then it is undone.
  if (status.ok()) status = storage::RemoveDurably(fs, kJournalFile);
  if (status.ok()) return {};

  Status back = journal.RollBack(fs);
  bool left = false;
  if (back.ok()) back = fs.Exists(kJournalFile, &left);
  if (back.ok() && left) back = storage::RemoveDurably(fs, kJournalFile);
  return SaleResult::Failed(status, back.ok());
}

}  // namespace store
