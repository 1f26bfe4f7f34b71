#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "controls/table.h"
#include "ui/window_design.h"

namespace ui {

// The rows that the window's logic hands a table, as Qt's views ask for them: a cell's
// text is asked of the logic's rows only when the cell comes into view, so that showing
// a million rows costs one reset and no more.
class TableRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TableRowsModel(std::vector<TableColumnSpec> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Shows these rows instead (nullptr: none), with one reset of the views.
  void SetRows(std::shared_ptr<const controls::TableRows> rows);
  std::string Text(int row, int column) const;

 private:
  std::vector<TableColumnSpec> columns_;
  std::shared_ptr<const controls::TableRows> rows_;
};

}  // namespace ui
