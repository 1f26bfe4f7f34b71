#pragma once
// A folder's store whose every write first claims its turn with a copy that may be
// reading the data files (data_files_turn.h); reads go straight through, beside it.

#include <memory>

#include "copies/data_files_turn.h"
#include "storage/file_system.h"
#include "store/store.h"

namespace copies {

class TurnTakingStore final : public store::Store {
 public:
  // `fs` is the folder's, to look for a sale's journal that a recovery would undo.
  TurnTakingStore(std::unique_ptr<store::Store> folder, storage::FileSystem& fs, DataFilesTurn& turn)
      : folder_(std::move(folder)), fs_(fs), turn_(turn) {}

  storage::Status Recover(store::Recovery* found) override;
  storage::Status Exists(const storage::RecordLayout& layout, bool* exists) override {
    return folder_->Exists(layout, exists);
  }
  storage::Status ReadAll(const storage::RecordLayout& layout, store::Records* records) override {
    return folder_->ReadAll(layout, records);
  }
  // A listing may put the file in order, which rewrites it.
  storage::Status SortAndReadAll(const storage::RecordLayout& layout, const std::string& temp_file,
                                 store::Records* records, bool* replaced) override {
    turn_.Claim();
    return folder_->SortAndReadAll(layout, temp_file, records, replaced);
  }
  storage::Status Read(const storage::RecordLayout& layout, store::RecordRef* ref,
                       std::vector<uint8_t>* record) override {
    return folder_->Read(layout, ref, record);
  }
  storage::Status Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override {
    turn_.Claim();
    return folder_->Append(layout, record);
  }
  storage::Status Overwrite(const storage::RecordLayout& layout, store::RecordRef* ref,
                            std::span<const uint8_t> record) override {
    turn_.Claim();
    return folder_->Overwrite(layout, ref, record);
  }
  storage::Status Delete(const storage::RecordLayout& layout, const std::string& temp_file,
                         const store::RecordRef& ref, const store::ConfirmDeletion& confirm, bool* dropped,
                         bool* replaced) override {
    turn_.Claim();
    return folder_->Delete(layout, temp_file, ref, confirm, dropped, replaced);
  }
  storage::Status Visit(const storage::RecordLayout& layout,
                        const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) override {
    return folder_->Visit(layout, visit, shown);
  }
  storage::Status LastSale(storage::RegistroVenta* venta, bool pending) override {
    return folder_->LastSale(venta, pending);
  }
  store::SaleResult RecordSale(const store::SaleWrite& sale) override {
    turn_.Claim();
    return folder_->RecordSale(sale);
  }
  storage::Status ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                               std::vector<store::Records>* records) override {
    return folder_->ReadTogether(layouts, records);
  }

 private:
  std::unique_ptr<store::Store> folder_;
  storage::FileSystem& fs_;
  DataFilesTurn& turn_;
};

}  // namespace copies
