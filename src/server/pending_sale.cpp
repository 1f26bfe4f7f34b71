#include "server/pending_sale.h"

#include <algorithm>

#include "storage/durable_names.h"
#include "storage/own_files.h"
#include "storage/replace_by_rewrite.h"
#include "storage/whole_file.h"

namespace server {

using storage::SealedReader;
using storage::SealedWriter;
using storage::Status;

namespace {

constexpr storage::FileKind kPendingSaleKind = {'Q', 'V', 'V', 'E', 'N', 'T', 'A', '1'};

// Far more than a sale of the window's ten lines takes, whatever was typed into them.
constexpr int64_t kLargestRecord = int64_t{1} << 20;
constexpr size_t kMostLines = 64;
constexpr size_t kLongestText = 16 * 1024;

template <typename Record>
std::vector<uint8_t> BytesOf(const Record& record) {
  const auto bytes = storage::RecordBytes(record);
  return {bytes.begin(), bytes.end()};
}

template <typename Record>
bool ReadRecord(SealedReader& r, Record* record) {
  std::vector<uint8_t> bytes;
  if (!r.Bytes(sizeof(Record), &bytes)) return false;
  *record = storage::RecordFromBytes<Record>(bytes);
  return true;
}

// What NewSaleId makes: 36 characters of lower-case hexadecimal digits and hyphens.
bool IsSaleId(const std::string& id) {
  return id.size() == 36 && std::all_of(id.begin(), id.end(), [](char c) {
           return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::vector<uint8_t> Serialize(const PendingSale& pending) {
  SealedWriter w(kPendingSaleKind);
  w.Text(pending.id);
  w.Text(pending.invoice);
  const auto venta = storage::RecordBytes(pending.sale.venta);
  w.Bytes(venta.data(), venta.size());
  w.Number(pending.sale.lines.size());
  for (const auto& line : pending.sale.lines) {
    const auto bytes = storage::RecordBytes(line);
    w.Bytes(bytes.data(), bytes.size());
  }
  w.Number(pending.sale.stock.size());
  for (const auto& line : pending.sale.stock) {
    w.Text(line.product);
    w.Text(line.quantity);
  }
  return w.Seal();
}

bool Parse(const std::vector<uint8_t>& bytes, PendingSale* pending) {
  SealedReader r(bytes, kPendingSaleKind);
  PendingSale parsed;
  uint64_t lines = 0;
  uint64_t stock = 0;
  if (!r.Text(36, &parsed.id) || !IsSaleId(parsed.id) || !r.Text(storage::FixedText<10>::kWidth * 4, &parsed.invoice) ||
      !ReadRecord(r, &parsed.sale.venta) || !r.Number(&lines) || lines > kMostLines) {
    return false;
  }
  parsed.sale.lines.resize(lines);
  for (auto& line : parsed.sale.lines) {
    if (!ReadRecord(r, &line)) return false;
  }
  if (!r.Number(&stock) || stock > kMostLines) return false;
  parsed.sale.stock.resize(stock);
  for (auto& line : parsed.sale.stock) {
    if (!r.Text(kLongestText, &line.product) || !r.Text(kLongestText, &line.quantity)) return false;
  }
  if (!r.done()) return false;
  *pending = std::move(parsed);
  return true;
}

}  // namespace

bool SameSale(const store::SaleWrite& a, const store::SaleWrite& b) {
  if (BytesOf(a.venta) != BytesOf(b.venta) || a.lines.size() != b.lines.size() || a.stock.size() != b.stock.size()) {
    return false;
  }
  for (size_t i = 0; i < a.lines.size(); ++i) {
    if (BytesOf(a.lines[i]) != BytesOf(b.lines[i])) return false;
  }
  for (size_t i = 0; i < a.stock.size(); ++i) {
    if (a.stock[i].product != b.stock[i].product || a.stock[i].quantity != b.stock[i].quantity) return false;
  }
  return true;
}

Status WritePendingSale(storage::FileSystem& fs, const PendingSale& pending) {
  bool replaced = false;
  Status status = storage::ReplaceWithImage(fs, kPendingSaleFile, std::string(kPendingSaleFile) + ".tmp",
                                            Serialize(pending), &replaced);
  // There, but perhaps not after a power cut: the sale is not sent on such a promise.
  if (!status.ok() && replaced) (void)storage::RemoveDurably(fs, kPendingSaleFile);
  return status;
}

Status RemovePendingSale(storage::FileSystem& fs) {
  bool there = false;
  Status status = fs.Exists(kPendingSaleFile, &there);
  if (status.ok() && there) status = storage::RemoveDurably(fs, kPendingSaleFile);
  return status;
}

Status ReadPendingSale(storage::FileSystem& fs, PendingSale* pending, PendingSaleFound* found) {
  *found = PendingSaleFound{};
  Status status = fs.Exists(kPendingSaleFile, &found->there);
  if (!status.ok() || !found->there) return status;
  std::vector<uint8_t> bytes;
  bool too_long = false;
  status = storage::ReadWholeFile(fs, kPendingSaleFile, kLargestRecord, &bytes, &too_long);
  if (!status.ok()) return status;
  if (!too_long && Parse(bytes, pending)) return status;
  found->damaged = true;
  status = storage::SetAsideDamaged(fs, kPendingSaleFile, &found->set_aside_as, &found->set_aside);
  if (found->set_aside) found->there = false;
  return status;
}

}  // namespace server
