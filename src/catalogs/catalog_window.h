#pragma once
// A catalog window: a data file of fixed-length records, listed by name, one record
// shown in a column of text boxes, and added, modified, deleted and cleared from there.
// The clients, products and suppliers windows are this one class, each set up by its
// CatalogSettings (catalog_settings.h).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogs/catalog_settings.h"
#include "controls/controls.h"
#include "gate/folder_gate.h"
#include "storage/status.h"
#include "store/store.h"

namespace catalogs {

struct CatalogControls {
  controls::ListBox* List1 = nullptr;
  // Text1(i) edits field i of the record, one box per field in the record's order.
  std::vector<controls::TextBox*> Text1;
  controls::MessageBox* messages = nullptr;
};

class CatalogWindow {
 public:
  // Throws std::invalid_argument when the controls do not fit the settings' record.
  CatalogWindow(const CatalogSettings& settings, const CatalogControls& controls, store::Store& data);

  void Form_Load();
  void cmdVerlista_Click();
  void List1_Click();
  void cmdAltas_Click();
  void cmdModificar_Click();
  void cmdBajas_Click();
  void cmdLimpiar_Click();
  // The products' stock check; a catalog without one does nothing here.
  void cmdStock_Click();

  const CatalogSettings& settings() const { return settings_; }

 private:
  enum class Listing { kListed, kFileMissing, kFailed };

  // "Ver la lista". A failure shows `failure_lead` and the reason, and leaves the list.
  Listing VerLista(const std::string& failure_lead);
  void Limpiar();
  std::vector<uint8_t> RecordFromBoxes() const;
  std::string DeletePrompt(std::span<const uint8_t> record) const;
  // Fills List1 with the name field of each record, each entry standing for its record.
  void ShowList(const store::Records& records);
  void RemoveListEntry(int32_t index);
  // Shows `lead` and the failure, or the failure alone where it says all by itself.
  void ShowFailure(const std::string& lead, const store::Outcome& status);

  CatalogSettings settings_;
  CatalogControls c_;
  store::Store& data_;
  gate::FolderGate gate_;
  // The record that each entry of List1 stands for, in the list's order; it changes
  // only with the list.
  std::vector<store::RecordRef> shown_;
};

}  // namespace catalogs
