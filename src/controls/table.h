#pragma once
// A table of rows and columns of texts, for lists too long to be filled entry by entry:
// the window's logic hands it a source of rows, and the table asks that source for the
// texts of the rows that come into view, so that a million rows cost it no more than
// ten. The columns (their titles and widths) are the window's design.

#include <cstdint>
#include <memory>
#include <string>

namespace controls {

// The rows that a table shows. The texts are UTF-8; a row's texts must not change while
// the table shows it.
class TableRows {
 public:
  virtual ~TableRows() = default;
  virtual int32_t RowCount() const = 0;
  virtual std::string Text(int32_t row, int32_t column) const = 0;
};

// A table with one selection. Changing it from code is never reported as a click.
class Table {
 public:
  virtual ~Table() = default;
  // Shows these rows instead of the ones shown, none selected; the table keeps them for
  // as long as it shows them. nullptr shows none.
  virtual void ShowRows(std::shared_ptr<const TableRows> rows) = 0;
  virtual int32_t RowCount() const = 0;
  virtual std::string Text(int32_t row, int32_t column) const = 0;
  // -1 when nothing is selected.
  virtual int32_t SelectedIndex() const = 0;
  // An index out of range selects nothing.
  virtual void SetSelectedIndex(int32_t index) = 0;
};

}  // namespace controls
