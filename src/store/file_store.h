#pragma once
// The data in the five files of a folder, through a FileSystem: the store of a desk
// that keeps its data to itself (the folder guard keeps a second program off it).

#include "storage/file_system.h"
#include "store/store.h"

namespace store {

class FileStore final : public Store {
 public:
  explicit FileStore(storage::FileSystem& fs) : fs_(fs) {}

  storage::Status Recover(Recovery* found) override;
  storage::Status Exists(const storage::RecordLayout& layout, bool* exists) override;
  storage::Status ReadAll(const storage::RecordLayout& layout, Records* records) override;
  storage::Status SortAndReadAll(const storage::RecordLayout& layout, const std::string& temp_file, Records* records,
                                 bool* replaced) override;
  storage::Status Read(const storage::RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) override;
  storage::Status Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override;
  storage::Status Overwrite(const storage::RecordLayout& layout, RecordRef* ref,
                            std::span<const uint8_t> record) override;
  storage::Status Delete(const storage::RecordLayout& layout, const std::string& temp_file, const RecordRef& ref,
                         const ConfirmDeletion& confirm, bool* dropped, bool* replaced) override;
  storage::Status Visit(const storage::RecordLayout& layout,
                        const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) override;
  storage::Status LastSale(storage::RegistroVenta* venta, bool pending) override;
  SaleResult RecordSale(const SaleWrite& sale) override;
  storage::Status ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                               std::vector<Records>* records) override;

  storage::FileSystem& file_system() { return fs_; }

 private:
  storage::FileSystem& fs_;
};

}  // namespace store
