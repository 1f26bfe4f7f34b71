#include "sales/sale_recording.h"

#include "storage/record_file.h"
#include "storage/rollback_journal.h"

namespace sales {
namespace {

using storage::FileSystem;
using storage::RecordFile;
using storage::Status;

constexpr const char* kVentas = "ventas.dat";
constexpr const char* kDetalle = "detalleventas.dat";
constexpr const char* kProductos = "productos.dat";

Status FormerState(FileSystem& fs, const std::string& name, size_t record_length, storage::RollbackJournal* journal) {
  bool exists = false;
  Status status = fs.Exists(name, &exists);
  if (!status.ok()) return status;
  int64_t length = 0;
  // A file that ends in a partial record takes the first append over it (the count
  // rounds it away), so those bytes are kept to be put back too.
  const int64_t record = static_cast<int64_t>(record_length);
  std::vector<uint8_t> tail;
  if (exists) {
    // Opened for writing, as the sale will: see OpensForWriting.
    RecordFile file(fs);
    status = file.Open(name, record_length);
    if (status.ok()) status = file.Length(&length);
    if (status.ok() && length % record != 0) {
      tail.resize(record_length);
      status = file.Read(static_cast<int32_t>(length / record + 1), tail);
      tail.resize(static_cast<size_t>(length % record));
    }
    Status closed = file.Close();
    if (status.ok()) status = closed;
    if (!status.ok()) return status;
  }
  journal->RememberFile(name, exists, length);
  if (!tail.empty()) journal->RememberBytes(name, length - length % record, std::move(tail));
  return Status::OK();
}

// Opens an existing file for writing and closes it again. On Windows another program
// may hold a file without sharing it; the sale is then refused before anything changes,
// instead of half way, with an undo that has to wait until that program lets go.
Status OpensForWriting(FileSystem& fs, const char* name, size_t record_length) {
  bool exists = false;
  Status status = fs.Exists(name, &exists);
  if (!status.ok() || !exists) return status;
  RecordFile file(fs);
  status = file.Open(name, record_length);
  Status closed = file.Close();
  return status.ok() ? closed : status;
}

// Opens a file, lets `write` change it, puts it on disk and closes it.
template <typename Write>
Status Change(FileSystem& fs, const char* name, size_t record_length, Write write) {
  RecordFile file(fs);
  Status status = file.Open(name, record_length);
  if (status.ok()) status = write(file);
  if (status.ok()) status = file.Flush();
  Status closed = file.Close();
  return status.ok() ? closed : status;
}

}  // namespace

SaleResult RecordSale(FileSystem& fs, const SaleWrite& sale) {
  // A sale cut short earlier is undone before this one is written over it.
  // This sale writes nothing until that succeeds, so a failure here leaves all as it was.
  Status status = storage::RollBackInterruptedAction(fs);
  if (!status.ok()) return {status, true};

  storage::RollbackJournal journal;
  status = FormerState(fs, kVentas, sizeof(storage::RegistroVenta), &journal);
  if (status.ok()) status = FormerState(fs, kDetalle, sizeof(storage::RegistroDetalleVenta), &journal);
  if (status.ok()) status = OpensForWriting(fs, kProductos, sizeof(storage::RegistroProducto));
  if (!status.ok()) return {status, true};
  journal.RememberFile(kProductos, true, sale.products_length);
  for (size_t k = 0; k < sale.products.size(); ++k) {
    const int64_t offset = static_cast<int64_t>(sale.products[k].number - 1) * sizeof(storage::RegistroProducto);
    journal.RememberBytes(kProductos, offset, sale.products_before[k]);
  }
  status = journal.Write(fs);
  if (!status.ok()) {
    // Nothing has changed yet; a journal that made it to disk only needs removing.
    bool left = false;
    if (fs.Exists(storage::kJournalFile, &left).ok() && left) (void)fs.Remove(storage::kJournalFile);
    return {status, true};
  }

  status = Change(fs, kVentas, sizeof(storage::RegistroVenta), [&](RecordFile& f) { return f.Append(sale.venta); });
  if (status.ok()) {
    status = Change(fs, kDetalle, sizeof(storage::RegistroDetalleVenta), [&](RecordFile& f) {
      Status s;
      for (const auto& line : sale.lines) {
        if (s.ok()) s = f.Append(line);
      }
      return s;
    });
  }
  if (status.ok()) {
    status = Change(fs, kProductos, sizeof(storage::RegistroProducto), [&](RecordFile& f) {
      Status s;
      for (const auto& change : sale.products) {
        if (s.ok()) s = f.Write(change.number, change.record);
      }
      return s;
    });
  }
  // The sale counts as done only once its journal is gone; until then it is undone.
  if (status.ok()) status = fs.Remove(storage::kJournalFile);
  if (status.ok()) return {};

  Status back = journal.RollBack(fs);
  bool left = false;
  if (back.ok()) back = fs.Exists(storage::kJournalFile, &left);
  if (back.ok() && left) back = fs.Remove(storage::kJournalFile);
  return {status, back.ok()};
}

}  // namespace sales
