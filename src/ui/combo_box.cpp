#include "ui/combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QWheelEvent>

#include "ui/cp1252_validator.h"
#include "ui/handler_input.h"
#include "ui/shared_combo_list.h"

namespace ui {
namespace {

ComboEntryModel::Order OrderFor(ComboStyle style) {
  return style == ComboStyle::kSorted ? ComboEntryModel::Order::kCollated : ComboEntryModel::Order::kArrival;
}

bool ChangesEntry(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
      return true;
    default:
      return false;
  }
}

}  // namespace

QtComboBox::QtComboBox(ComboStyle combo_style, QWidget* parent) : QComboBox(parent), combo_style_(combo_style) {
  setEditable(true);
  // Qt's completer would finish the typed text with an entry's text.
  setCompleter(nullptr);
  setInsertPolicy(NoInsert);
  // When the line loses the focus or Enter is pressed, Qt selects the entry whose text
  // matches the typed one and reports it as activated: a typed text would then pass
  // for a pick from the list.
  disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
  setValidator(new Cp1252Validator(this));
  lineEdit()->setReadOnly(locked());
  // The size comes from the window design; measuring thousands of entries to offer a
  // size hint would only cost time.
  setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
  setMaxVisibleItems(8);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  UseModel(new ComboEntryModel(OrderFor(combo_style_), this));
  connect(this, &QComboBox::activated, this, [this] {
    if (click_handler_) RunHandler(click_handler_);
  });
}

QtComboBox::~QtComboBox() {
  if (shared_list_) shared_list_->Detach(this);
}

void QtComboBox::ShowSharedList(QtSharedComboList& list) {
  if (shared_list_ == &list) return;
  if (shared_list_) shared_list_->Detach(this);
  shared_list_ = &list;
  list.Attach(this);
  UseModel(&list.model());
}

void QtComboBox::ShowOwnList() {
  if (shared_list_) shared_list_->Detach(this);
  shared_list_ = nullptr;
  UseModel(new ComboEntryModel(OrderFor(combo_style_), this));
}

void QtComboBox::UseModel(ComboEntryModel* model) {
  const QString text = lineEdit()->text();
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  // QComboBox deletes the model it is the parent of (its own list) when given another.
  setModel(model);
  connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &QtComboBox::RememberState);
  connect(model, &QAbstractItemModel::rowsInserted, this, &QtComboBox::RestoreAfterInsert);
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &QtComboBox::RememberState);
  connect(model, &QAbstractItemModel::modelReset, this, &QtComboBox::RestoreAfterReset);
  // A new model comes with Qt's choice of its first entry; the combo starts unselected.
  setCurrentIndex(-1);
  lineEdit()->setText(text);
}

// Qt selects the first entry when rows arrive in an empty combo, and the first enabled
// entry after a reset, and rewrites the text with it; the combo keeps what it showed.
void QtComboBox::RememberState() {
  text_before_change_ = lineEdit()->text();
  entry_before_change_ = model_->IdAt(currentIndex());
}

void QtComboBox::RestoreAfterInsert() {
  // A selected entry is followed by Qt itself to its new row.
  if (entry_before_change_ == ComboEntryModel::kNoEntry && currentIndex() != -1) setCurrentIndex(-1);
  if (lineEdit()->text() != text_before_change_) lineEdit()->setText(text_before_change_);
}

void QtComboBox::RestoreAfterReset() {
  const int row = model_->RowOf(entry_before_change_);
  if (currentIndex() != row) setCurrentIndex(row);
  if (lineEdit()->text() != text_before_change_) lineEdit()->setText(text_before_change_);
}

void QtComboBox::SetClickHandler(std::function<void()> handler) { click_handler_ = std::move(handler); }

void QtComboBox::Clear() {
  if (!shared_list_) model_->Clear();
  setCurrentIndex(-1);
  lineEdit()->clear();
}

void QtComboBox::AddItem(const std::string& text, int32_t tag) { model_->Add(QString::fromStdString(text), tag); }

void QtComboBox::AddItems(const std::vector<controls::ComboEntry>& entries) {
  std::vector<ComboModelEntry> rows;
  rows.reserve(entries.size());
  for (const controls::ComboEntry& entry : entries) rows.push_back({QString::fromStdString(entry.text), entry.tag});
  model_->AddMany(rows);
}

void QtComboBox::InsertItem(int32_t position, const std::string& text, int32_t tag) {
  model_->Insert(position, QString::fromStdString(text), tag);
}

int32_t QtComboBox::Count() const { return model_->rowCount(); }

std::string QtComboBox::ItemText(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return model_->TextAt(index).toStdString();
}

int32_t QtComboBox::ItemTag(int32_t index) const {
  if (index < 0 || index >= Count()) return -1;
  return model_->TagAt(index);
}

int32_t QtComboBox::SelectedIndex() const {
  const int row = currentIndex();
  if (row < 0 || row >= Count() || model_->TextAt(row) != lineEdit()->text()) return -1;
  return row;
}

void QtComboBox::SetSelectedIndex(int32_t index) {
  const int row = index >= 0 && index < Count() ? index : -1;
  setCurrentIndex(row);
  // Qt leaves the text alone when the row was already the current one.
  const QString text = row >= 0 ? model_->TextAt(row) : QString();
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}

std::string QtComboBox::Text() const { return lineEdit()->text().toStdString(); }

void QtComboBox::SetText(const std::string& text) { lineEdit()->setText(QString::fromStdString(text)); }

void QtComboBox::showPopup() {
  if (locked()) return;
  QComboBox::showPopup();
}

void QtComboBox::keyPressEvent(QKeyEvent* event) {
  if (locked() && ChangesEntry(*event)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void QtComboBox::wheelEvent(QWheelEvent* event) {
  if (locked()) {
    event->accept();
    return;
  }
  QComboBox::wheelEvent(event);
}

}  // namespace ui
