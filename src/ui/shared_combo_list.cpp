/*
 * Keeps one list of entries in a model of its own, and a list of the combo boxes attached to it.
 */
#include "ui/shared_combo_list.h"

#include "ui/combo_box.h"

namespace ui {

QtSharedComboList::QtSharedComboList() : model_(std::make_unique<ComboEntryModel>(ComboEntryModel::Order::kCollated)) {}

// Walks a copy, so a Detach made during the loop cannot upset it. The model is destroyed only
// after this body, once the combos have been told to leave it.
QtSharedComboList::~QtSharedComboList() {
  const QList<QPointer<QtComboBox>> combos = combos_;
  for (const QPointer<QtComboBox>& combo : combos) {
    if (combo) combo->ShowOwnList();
  }
}

void QtSharedComboList::SetEntries(const std::vector<std::string>& texts) {
  std::vector<ComboModelEntry> entries;
  entries.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // Each text carries its index in `texts`: {"b", "a"} gives b 0 and a 1.
    entries.push_back({QString::fromStdString(texts[i]), static_cast<int32_t>(i)});
  }
  model_->ReplaceAll(entries);
}

void QtSharedComboList::Clear() { model_->Clear(); }

int32_t QtSharedComboList::Count() const { return model_->rowCount(); }

void QtSharedComboList::Attach(QtComboBox* combo) { combos_.append(combo); }

void QtSharedComboList::Detach(QtComboBox* combo) {
  // Also drops the entries of combos already destroyed.
  combos_.removeIf([combo](const QPointer<QtComboBox>& shown) { return shown.isNull() || shown == combo; });
}

}  // namespace ui
