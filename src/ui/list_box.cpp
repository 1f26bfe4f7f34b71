#include "ui/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/handler_input.h"
#include "ui/list_box_model.h"

namespace ui {

QtListBox::QtListBox(QWidget* parent) : QListView(parent), model_(new ListBoxModel(this)) {
  setModel(model_);
  setUniformItemSizes(true);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  setEditTriggers(NoEditTriggers);
  setDragEnabled(false);
  // Entries are stored with the spaces that fill their field; they are cut at the edge
  // as they are, without an ellipsis after the spaces, and no sideways scroll bar takes
  // room from the rows.
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void QtListBox::SetClickHandler(std::function<void()> handler) { click_handler_ = std::move(handler); }

void QtListBox::Clear() { model_->Clear(); }

void QtListBox::AddItem(const std::string& text) { model_->Append({QString::fromStdString(text)}); }

void QtListBox::AddItems(const std::vector<std::string>& texts) {
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) rows.append(QString::fromStdString(text));
  model_->Append(rows);
}

int32_t QtListBox::Count() const { return model_->rowCount(); }

std::string QtListBox::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return model_->TextAt(index).toStdString();
}

int32_t QtListBox::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void QtListBox::SetSelectedIndex(int32_t index) {
  if (index < 0 || index >= Count()) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex entry = model_->index(index);
  selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(entry);
}

void QtListBox::mousePressEvent(QMouseEvent* event) {
  // Only the left button on an entry chooses. Qt would also select with the right
  // button and clear the selection on a click below the last entry, changing the
  // selection that the window's buttons act on without telling the window.
  if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
  if (SelectedIndex() >= 0) Click();
}

void QtListBox::mouseMoveEvent(QMouseEvent* event) {
  const int row_before = SelectedIndex();
  QListView::mouseMoveEvent(event);
  ClickIfSelectionMoved(row_before);
}

void QtListBox::keyPressEvent(QKeyEvent* event) {
  const int row_before = SelectedIndex();
  QListView::keyPressEvent(event);
  ClickIfSelectionMoved(row_before);
}

void QtListBox::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  // Qt puts the cursor on the first row when the list takes the focus with nothing
  // selected; then the first Down arrow would select the second row. Without a
  // cursor, any arrow key selects the first row.
  if (SelectedIndex() < 0) selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags QtListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
  if (command.testFlag(QItemSelectionModel::Deselect) || command.testFlag(QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return command;
}

void QtListBox::ClickIfSelectionMoved(int row_before) {
  const int row_after = SelectedIndex();
  if (row_after >= 0 && row_after != row_before) Click();
}

void QtListBox::Click() {
  if (click_handler_) RunHandler(click_handler_);
}

}  // namespace ui
