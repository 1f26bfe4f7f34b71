#include "ui/table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/handler_input.h"
#include "ui/table_model.h"
#include "ui/twips.h"

namespace ui {

QtTable::QtTable(const std::vector<TableColumnSpec>& columns, QWidget* parent)
    : QTableView(parent), model_(new TableRowsModel(columns, this)) {
  setModel(model_);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  setEditTriggers(NoEditTriggers);
  setDragEnabled(false);
  setWordWrap(false);
  setShowGrid(false);
  setTextElideMode(Qt::ElideRight);
  setCornerButtonEnabled(false);
  // Tab leaves the table for the next control of the window, as from any other control.
  setTabKeyNavigation(false);
  // Rows of one fixed height and columns of the design's widths: nothing is measured row
  // by row, however many rows there are.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  for (size_t i = 0; i < columns.size(); ++i) setColumnWidth(static_cast<int>(i), TwipsToPixels(columns[i].width));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void QtTable::SetClickHandler(std::function<void()> handler) { click_handler_ = std::move(handler); }

void QtTable::ShowRows(std::shared_ptr<const controls::TableRows> rows) {
  model_->SetRows(std::move(rows));
  scrollToTop();
}

int32_t QtTable::RowCount() const { return model_->rowCount(); }

std::string QtTable::Text(int32_t row, int32_t column) const { return model_->Text(row, column); }

int32_t QtTable::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void QtTable::SetSelectedIndex(int32_t index) {
  if (index < 0 || index >= RowCount()) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex cell = model_->index(index, 0);
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(cell);
}

void QtTable::mousePressEvent(QMouseEvent* event) {
  // Only the left button on a row chooses; a click below the last row keeps the choice.
  if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
  if (SelectedIndex() >= 0) Click();
}

void QtTable::keyPressEvent(QKeyEvent* event) {
  const int row_before = SelectedIndex();
  QTableView::keyPressEvent(event);
  ClickIfSelectionMoved(row_before);
}

QItemSelectionModel::SelectionFlags QtTable::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  // Ctrl+click would leave no row chosen without telling the window.
  const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
  if (command.testFlag(QItemSelectionModel::Deselect) || command.testFlag(QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return command;
}

void QtTable::ClickIfSelectionMoved(int row_before) {
  const int row_after = SelectedIndex();
  if (row_after >= 0 && row_after != row_before) Click();
}

void QtTable::Click() {
  if (click_handler_) RunHandler(click_handler_);
}

}  // namespace ui
