#pragma once

#include <QComboBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "ui/combo_entry_model.h"
#include "ui/combo_style.h"

namespace ui {

class QtSharedComboList;

// An editable drop-down combo box. What the user types stays as typed: nothing is
// completed inline and nothing typed is ever added to the list; a character that
// Windows-1252 cannot hold is refused.
//
// The click handler runs when the user picks an entry: from the drop-down list, with
// the arrow keys or with the mouse wheel. Filling, clearing, selecting and setting the
// text from code never run it, nor does typing the text of an entry by hand.
//
// An entry counts as selected while the combo shows its text: once the user edits the
// text, SelectedIndex() is -1. Adding entries keeps the text and the selected entry.
//
// A locked combo takes the focus in its turn and shows its text, but refuses typing,
// the arrow keys, the wheel and its drop-down list; code still fills and selects it.
//
// A combo that shows a QtSharedComboList has no entries of its own: AddItem,
// AddItems and InsertItem add to the shared list, for every combo showing it, while
// the selection and the typed text stay each combo's own. Its Clear() empties its own
// text and selection and leaves the shared entries alone; clearing the entries is
// QtSharedComboList::Clear().
class QtComboBox : public QComboBox, public controls::ComboBox {
  Q_OBJECT

 public:
  explicit QtComboBox(ComboStyle combo_style = ComboStyle::kUnsorted, QWidget* parent = nullptr);
  ~QtComboBox() override;

  ComboStyle combo_style() const { return combo_style_; }
  bool locked() const { return combo_style_ == ComboStyle::kLocked; }

  // The list must outlive the combo or hand it back its own entries on destruction
  // (QtSharedComboList does); the combo's own entries are dropped.
  void ShowSharedList(QtSharedComboList& list);
  bool ShowsSharedList() const { return shared_list_ != nullptr; }

  void SetClickHandler(std::function<void()> handler);

  void Clear() override;
  void AddItem(const std::string& text, int32_t tag = -1) override;
  void AddItems(const std::vector<controls::ComboEntry>& entries) override;
  void InsertItem(int32_t position, const std::string& text, int32_t tag = -1) override;
  int32_t Count() const override;
  std::string ItemText(int32_t index) const override;
  int32_t ItemTag(int32_t index) const override;
  int32_t SelectedIndex() const override;
  // An index out of range selects nothing, as -1 does; either empties the text.
  void SetSelectedIndex(int32_t index) override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class QtSharedComboList;
  void ShowOwnList();
  void UseModel(ComboEntryModel* model);
  void RememberState();
  void RestoreAfterInsert();
  void RestoreAfterReset();

  ComboStyle combo_style_;
  ComboEntryModel* model_ = nullptr;
  QtSharedComboList* shared_list_ = nullptr;
  std::function<void()> click_handler_;
  QString text_before_change_;
  ComboEntryModel::EntryId entry_before_change_ = ComboEntryModel::kNoEntry;
};

}  // namespace ui
