#pragma once
// The data in the five files of a folder, through a FileSystem: the store of a desk
// that keeps its data to itself (the folder guard keeps a second program off it).

#include "storage/file_system.h"
#include "store/store.h"

namespace store {

// The file that a catalog's sort and deletions write in full before it takes the data
// file's place: each catalog has its own ("temp.tmp" for the clients).
const char* TempFileOf(const storage::RecordLayout& layout);

class FileStore final : public Store {
 public:
  explicit FileStore(storage::FileSystem& fs) : fs_(fs) {}

  Outcome Recover(Recovery* found) override;
  Outcome Exists(const storage::RecordLayout& layout, bool* exists) override;
  Outcome ReadAll(const storage::RecordLayout& layout, Records* records) override;
  WriteResult SortAndReadAll(const storage::RecordLayout& layout, Records* records) override;
  Outcome Read(const storage::RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) override;
  WriteResult Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override;
  WriteResult Overwrite(const storage::RecordLayout& layout, RecordRef* ref, std::span<const uint8_t> record) override;
  WriteResult Delete(const storage::RecordLayout& layout, const RecordRef& ref,
                     const ConfirmDeletion& confirm) override;
  Outcome Visit(const storage::RecordLayout& layout, const std::function<void(std::span<const uint8_t> record)>& visit,
                bool* shown) override;
  Outcome LastSale(storage::RegistroVenta* venta) override;
  SaleResult RecordSale(const SaleWrite& sale) override;
  Outcome ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                       std::vector<Records>* records) override;

  storage::FileSystem& file_system() { return fs_; }

 private:
  storage::FileSystem& fs_;
  // The last Recover left a sale half done: its journal could not be undone.
  bool half_sale_left_ = false;
};

}  // namespace store
