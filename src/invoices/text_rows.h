#pragma once
// Rows for a table that are few enough to be held as texts: a day's takings, the lines
// of one invoice, the products running out of date.

#include <string>
#include <vector>

#include "controls/table.h"

namespace invoices {

class TextRows final : public controls::TableRows {
 public:
  explicit TextRows(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
  int32_t RowCount() const override { return static_cast<int32_t>(rows_.size()); }
  std::string Text(int32_t row, int32_t column) const override {
    if (row < 0 || row >= RowCount()) return {};
    const std::vector<std::string>& texts = rows_[static_cast<size_t>(row)];
    return column >= 0 && static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)]
                                                                     : std::string();
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace invoices
