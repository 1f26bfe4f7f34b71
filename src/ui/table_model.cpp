/*
 * Presents the rows handed over by the window's logic as a Qt table model. Views ask for the
 * counts and then for each cell by role, and a cell's text is fetched from the held rows at that
 * moment, with nothing cached here. The columns stay as constructed, while SetRows replaces the
 * rows whole.
 */
#include "ui/table_model.h"

namespace ui {

TableRowsModel::TableRowsModel(std::vector<TableColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int TableRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children, so only the root has rows; before any
  // rows are set it has 0.
  return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->RowCount());
}

int TableRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

std::string TableRowsModel::Text(int row, int column) const {
  // With 3 rows, row 3 gives an empty text here and rows_ is not asked.
  if (!rows_ || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return rows_->Text(row, column);
}

QVariant TableRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return QString::fromStdString(Text(index.row(), index.column()));
  }
  if (role == Qt::TextAlignmentRole) {
    const bool numeric = columns_[static_cast<size_t>(index.column())].numeric;
    return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const TableColumnSpec& column = columns_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(column.title);
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::Alignment((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

void TableRowsModel::SetRows(std::shared_ptr<const controls::TableRows> rows) {
  // The swap sits between the two reset calls so that views drop their old indexes and selection
  // before asking for the new count.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

}  // namespace ui
