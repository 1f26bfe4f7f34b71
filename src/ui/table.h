#pragma once

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "controls/table.h"
#include "ui/window_design.h"

namespace ui {

class TableRowsModel;

// A table of rows and columns of texts over a model that asks the window's logic for
// the rows in view (table_model.h): columns of the design's titles and widths, one
// row selected at a time, every row one line high. Like a list box, the click handler
// runs when the user selects a row with the mouse (also the row already selected) or
// moves the selection with the keyboard; showing rows or selecting from code never runs it.
class QtTable : public QTableView, public controls::Table {
  Q_OBJECT

 public:
  explicit QtTable(const std::vector<TableColumnSpec>& columns, QWidget* parent = nullptr);

  void SetClickHandler(std::function<void()> handler);

  void ShowRows(std::shared_ptr<const controls::TableRows> rows) override;
  int32_t RowCount() const override;
  std::string Text(int32_t row, int32_t column) const override;
  int32_t SelectedIndex() const override;
  void SetSelectedIndex(int32_t index) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  void ClickIfSelectionMoved(int row_before);
  void Click();

  TableRowsModel* model_;
  std::function<void()> click_handler_;
};

}  // namespace ui
