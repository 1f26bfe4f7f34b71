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
#include "storage/file_system.h"
#include "storage/status.h"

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
  CatalogWindow(const CatalogSettings& settings, const CatalogControls& controls, storage::FileSystem& fs);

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
  // The data file's bytes as they stand (created empty when missing, as the sort does)
  // and its record count.
  storage::Status ReadImage(std::vector<uint8_t>* image, int32_t* count);
  std::vector<uint8_t> RecordFromBoxes() const;
  std::string DeletePrompt(std::span<const uint8_t> record) const;
  void RemoveListEntry(int32_t index);
  void Tell(const std::string& prompt);
  void ShowFailure(const std::string& lead, const storage::Status& status);

  CatalogSettings settings_;
  CatalogControls c_;
  storage::FileSystem& fs_;
  gate::FolderGate gate_;
};

}  // namespace catalogs
