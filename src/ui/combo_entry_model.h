#pragma once

#include <QAbstractListModel>
#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace ui {

struct ComboModelEntry {
  QString text;
  int32_t tag = -1;
};

// The entries of a combo box, or of several combo boxes that show one list. The text
// is the display and edit role, the tag Qt::UserRole.
//
// Entries are stored in the order they arrived and the rows are a permutation of
// them: placing an entry in a sorted list of thousands moves one index, not the
// entry. A collated model keeps its rows in Spanish order, equal entries in the order
// they arrived; an arrival-order model keeps them where they were put.
class ComboEntryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum class Order { kArrival, kCollated };

  // Names an entry across additions; cleared and replaced entries are never named
  // again, so a reference kept across a Clear finds nothing.
  using EntryId = uint64_t;
  static constexpr EntryId kNoEntry = ~EntryId{0};

  explicit ComboEntryModel(Order order, QObject* parent = nullptr);

  bool collated() const { return order_ == Order::kCollated; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const QString& TextAt(int row) const;
  int32_t TagAt(int row) const;
  EntryId IdAt(int row) const;
  // -1 when the entry is gone.
  int RowOf(EntryId id) const;

  // Collated: after the equal entries; arrival order: at the end.
  void Add(const QString& text, int32_t tag);
  // Arrival order: at the row given (clamped to the rows there are); collated: as Add,
  // since a sorted list has one place for each entry.
  void Insert(int row, const QString& text, int32_t tag);
  // Collated: sorted once and merged, one reset of the views.
  void AddMany(const std::vector<ComboModelEntry>& entries);
  void ReplaceAll(const std::vector<ComboModelEntry>& entries);
  void Clear();

 private:
  int32_t Append(const ComboModelEntry& entry);
  void MergeIn(const std::vector<ComboModelEntry>& entries);
  bool Before(int32_t left, int32_t right) const;
  int CollatedRow(int32_t arrival) const;
  void InsertRow(int row, int32_t arrival);

  Order order_;
  uint32_t generation_ = 0;
  QList<ComboModelEntry> arrived_;
  std::vector<QCollatorSortKey> keys_;  // collated only, parallel to arrived_
  std::vector<int32_t> rows_;           // row -> index in arrived_
};

}  // namespace ui
