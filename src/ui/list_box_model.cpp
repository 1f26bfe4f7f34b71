/*
 * Holds the list's rows and tells attached views of each change, between paired begin and end
 * calls.
 */
#include "ui/list_box_model.h"

namespace ui {

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractListModel(parent) {}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
    return rows_[index.row()];
  }
  return {};
}

void ListBoxModel::Append(const QStringList& texts) {
  // An empty batch would announce a last row before the first.
  if (texts.isEmpty()) return;
  const int first = static_cast<int>(rows_.size());
  // The last row is inclusive: two texts added to three rows announce 3 to 4.
  beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
  rows_.append(texts);
  endInsertRows();
}

void ListBoxModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

}  // namespace ui
