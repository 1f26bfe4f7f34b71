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

  store::Outcome Recover(store::Recovery* found) override;
  store::Outcome Exists(const storage::RecordLayout& layout, bool* exists) override {
    return folder_->Exists(layout, exists);
  }
  store::Outcome ReadAll(const storage::RecordLayout& layout, store::Records* records) override {
    return folder_->ReadAll(layout, records);
  }
  // A listing may put the file in order, which rewrites it.
  store::WriteResult SortAndReadAll(const storage::RecordLayout& layout, store::Records* records) override {
    turn_.Claim();
    return folder_->SortAndReadAll(layout, records);
  }
  store::Outcome Read(const storage::RecordLayout& layout, store::RecordRef* ref,
                      std::vector<uint8_t>* record) override {
    return folder_->Read(layout, ref, record);
  }
  store::WriteResult Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) override {
    turn_.Claim();
    return folder_->Append(layout, record);
  }
  store::WriteResult Overwrite(const storage::RecordLayout& layout, store::RecordRef* ref,
                               std::span<const uint8_t> record) override {
    turn_.Claim();
    return folder_->Overwrite(layout, ref, record);
  }
  store::WriteResult Delete(const storage::RecordLayout& layout, const store::RecordRef& ref,
                            const store::ConfirmDeletion& confirm) override {
    turn_.Claim();
    return folder_->Delete(layout, ref, confirm);
  }
  store::Outcome Visit(const storage::RecordLayout& layout,
                       const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) override {
    return folder_->Visit(layout, visit, shown);
  }
  store::Outcome LastSale(storage::RegistroVenta* venta) override { return folder_->LastSale(venta); }
  store::SaleResult RecordSale(const store::SaleWrite& sale) override {
    turn_.Claim();
    return folder_->RecordSale(sale);
  }
  store::Outcome ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                              std::vector<store::Records>* records) override {
    return folder_->ReadTogether(layouts, records);
  }

 private:
  std::unique_ptr<store::Store> folder_;
  storage::FileSystem& fs_;
  DataFilesTurn& turn_;
};

}  // namespace copies
