#pragma once

#include <QListView>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace ui {

class ListBoxModel;

// A list of up to storage::kMostCatalogRecords text entries kept in the order added, with one selection.
// The click handler runs when the user selects an entry with the mouse (also a click
// on the entry already selected) or moves the selection with the keyboard; filling,
// clearing or selecting from code never runs it. The user cannot leave the list with
// no entry selected once one is, nor change the selection with the right button.
class QtListBox : public QListView, public controls::ListBox {
  Q_OBJECT

 public:
  explicit QtListBox(QWidget* parent = nullptr);

  void SetClickHandler(std::function<void()> handler);

  void Clear() override;
  void AddItem(const std::string& text) override;
  void AddItems(const std::vector<std::string>& texts) override;
  int32_t Count() const override;
  std::string Item(int32_t index) const override;
  int32_t SelectedIndex() const override;
  // An index out of range selects nothing.
  void SetSelectedIndex(int32_t index) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  void ClickIfSelectionMoved(int row_before);
  void Click();

  ListBoxModel* model_;
  std::function<void()> click_handler_;
};

}  // namespace ui
