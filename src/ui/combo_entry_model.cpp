/*
 * Keeps a combo's entries in storage that only grows between replacements, and shows them through
 * a list of rows holding their arrival numbers. An addition first stores the entry, with its sort
 * key if the model is collated, and then places its number, singly or by merging a sorted batch.
 * Changes to the rows run between Qt's begin and end calls, so attached combos can save and
 * restore their state around them.
 */
#include "ui/combo_entry_model.h"

#include <algorithm>
#include <iterator>

#include "ui/spanish_collation.h"

namespace ui {

ComboEntryModel::ComboEntryModel(Order order, QObject* parent) : QAbstractListModel(parent), order_(order) {}

int ComboEntryModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: Qt asks with a valid parent for an entry's children, and there are none.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ComboEntryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
      return TextAt(index.row());
    case Qt::UserRole:
      return TagAt(index.row());
    default:
      return {};
  }
}

const QString& ComboEntryModel::TextAt(int row) const { return arrived_[rows_[row]].text; }

int32_t ComboEntryModel::TagAt(int row) const { return arrived_[rows_[row]].tag; }

ComboEntryModel::EntryId ComboEntryModel::IdAt(int row) const {
  if (row < 0 || row >= rowCount()) return kNoEntry;
  // Generation in the high half, arrival number in the low: generation 2 and arrival 5 give 2 *
  // 4294967296 + 5 = 8589934597.
  return (EntryId{generation_} << 32) | static_cast<uint32_t>(rows_[row]);
}

int ComboEntryModel::RowOf(EntryId id) const {
  // An id from before a replacement carries an older generation and is turned away here, as its
  // arrival number may by now belong to another entry.
  if (id == kNoEntry || (id >> 32) != generation_) return -1;
  const auto arrival = static_cast<int32_t>(id & 0xFFFFFFFFu);
  const auto found = std::find(rows_.begin(), rows_.end(), arrival);
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void ComboEntryModel::Add(const QString& text, int32_t tag) { Insert(rowCount(), text, tag); }

void ComboEntryModel::Insert(int row, const QString& text, int32_t tag) {
  // Stored before it is placed, because CollatedRow compares the new entry through its key. The
  // row count comes from rows_ and has not changed yet.
  const int32_t arrival = Append({text, tag});
  InsertRow(collated() ? CollatedRow(arrival) : std::clamp(row, 0, rowCount()), arrival);
}

void ComboEntryModel::AddMany(const std::vector<ComboModelEntry>& entries) {
  // With nothing to add, the range announced below would end before it began.
  if (entries.empty()) return;
  if (!collated()) {
    const int first = rowCount();
    // Qt takes the last row inclusively: two entries added to three rows are announced as 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    for (const ComboModelEntry& entry : entries) rows_.push_back(Append(entry));
    endInsertRows();
    return;
  }
  // Sorted entries can land in scattered rows, which one insertion range cannot describe. The
  // generation stays, so ids taken before the reset still find their entries.
  beginResetModel();
  MergeIn(entries);
  endResetModel();
}

void ComboEntryModel::ReplaceAll(const std::vector<ComboModelEntry>& entries) {
  beginResetModel();
  // Arrival numbers start again at 0 below; without a new generation an old id would name a new
  // entry.
  ++generation_;
  arrived_.clear();
  keys_.clear();
  rows_.clear();
  if (collated()) {
    MergeIn(entries);
  } else {
    for (const ComboModelEntry& entry : entries) rows_.push_back(Append(entry));
  }
  endResetModel();
}

void ComboEntryModel::Clear() { ReplaceAll({}); }

void ComboEntryModel::MergeIn(const std::vector<ComboModelEntry>& entries) {
  std::vector<int32_t> arrivals;
  arrivals.reserve(entries.size());
  for (const ComboModelEntry& entry : entries) arrivals.push_back(Append(entry));
  const auto before = [this](int32_t left, int32_t right) { return Before(left, right); };
  // Stable, so equal entries within the batch keep their arrival order.
  std::stable_sort(arrivals.begin(), arrivals.end(), before);
  // The rows already there arrived first, so they stay first among equals: merge takes
  // from its first range first.
  std::vector<int32_t> merged;
  merged.reserve(rows_.size() + arrivals.size());
  std::merge(rows_.begin(), rows_.end(), arrivals.begin(), arrivals.end(), std::back_inserter(merged), before);
  rows_ = std::move(merged);
}

int32_t ComboEntryModel::Append(const ComboModelEntry& entry) {
  arrived_.append(entry);
  if (collated()) keys_.push_back(SpanishSortKey(entry.text));
  return static_cast<int32_t>(arrived_.size() - 1);
}

bool ComboEntryModel::Before(int32_t left, int32_t right) const { return keys_[left].compare(keys_[right]) < 0; }

int ComboEntryModel::CollatedRow(int32_t arrival) const {
  // The first row that sorts after the new entry: with keys a, b, b, c, a new b gets row 3, behind
  // its equals.
  const auto place = std::upper_bound(rows_.begin(), rows_.end(), arrival,
                                      [this](int32_t left, int32_t right) { return Before(left, right); });
  return static_cast<int>(place - rows_.begin());
}

void ComboEntryModel::InsertRow(int row, int32_t arrival) {
  beginInsertRows({}, row, row);
  rows_.insert(rows_.begin() + row, arrival);
  endInsertRows();
}

}  // namespace ui
