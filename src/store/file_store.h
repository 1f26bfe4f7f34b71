#pragma once
// The data in the five files of a folder, through a FileSystem: the store of a desk
// that keeps its data to itself (the folder guard keeps a second program off it).

#include "storage/file_system.h"
#include "store/store.h"

namespace store {

class FileStore final : public Store {
 public:
  explicit FileStore(storage::FileSystem& fs) : fs_(fs) {}

  Outcome Recover(Recovery* found) override;
  Outcome Exists(const storage::RecordLayout& layout, bool* exists) override;
  Outcome ReadAll(const storage::RecordLayout& layout, Records* records) override;
  Outcome SortAndReadAll(const storage::RecordLayout& layout, const std::string& temp_file, Records* records,
                         bool* replaced) override;
  Outcome Read(const storage::RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) override;
  Outcome Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override;
  Outcome Overwrite(const storage::RecordLayout& layout, RecordRef* ref, std::span<const uint8_t> record) override;
  Outcome Delete(const storage::RecordLayout& layout, const std::string& temp_file, const RecordRef& ref,
                 const ConfirmDeletion& confirm, bool* dropped, bool* replaced) override;
  Outcome Visit(const storage::RecordLayout& layout, const std::function<void(std::span<const uint8_t> record)>& visit,
                bool* shown) override;
  Outcome LastSale(storage::RegistroVenta* venta, bool pending) override;
  SaleResult RecordSale(const SaleWrite& sale) override;
  Outcome ReadTogether(const std::vector<const storage::RecordLayout*>& layouts, std::vector<Records>* records) override;

  storage::FileSystem& file_system() { return fs_; }

 private:
  storage::FileSystem& fs_;
};

}  // namespace store
