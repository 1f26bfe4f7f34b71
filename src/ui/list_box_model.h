#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace ui {

// Plain text rows, appended in batches with one notification per batch, so that a
// list of thousands of entries fills without a view update for each one.
class ListBoxModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ListBoxModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const QString& TextAt(int row) const { return rows_[row]; }
  void Append(const QStringList& texts);
  void Clear();

 private:
  QStringList rows_;
};

}  // namespace ui
