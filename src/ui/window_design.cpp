/*
 * Builds the rows of a window's control table. The row builders go through Row, which fills in the
 * kind, the name and the rectangle, and then set the fields their kind of control needs; a field
 * left alone keeps its default from ControlSpec. Strings and columns are taken by value and moved
 * into the row, so a caller can pass literals or temporaries without a second copy.
 */
#include "ui/window_design.h"

#include <utility>

namespace ui {
namespace {

// The four numbers share one type, so the compiler cannot catch two of them swapped: keep left,
// top, width, height here and in the builders below.
ControlSpec Row(ControlKind kind, std::string name, int left, int top, int width, int height) {
  ControlSpec row;
  row.kind = kind;
  row.name = std::move(name);
  row.left = left;
  row.top = top;
  row.width = width;
  row.height = height;
  return row;
}

}  // namespace

// A string_view cannot be joined to a string with +, hence the std::string made first. The index
// is not padded: element 10 gives "Text1(10)".
std::string IndexedName(std::string_view array, int index) {
  return std::string(array) + "(" + std::to_string(index) + ")";
}

ControlSpec LabelRow(std::string name, std::string caption, int left, int top, int width, int height) {
  ControlSpec row = Row(ControlKind::kLabel, std::move(name), left, top, width, height);
  row.caption = std::move(caption);
  return row;
}

ControlSpec ButtonRow(std::string name, std::string caption, int left, int top, int width, int height) {
  ControlSpec row = Row(ControlKind::kButton, std::move(name), left, top, width, height);
  row.caption = std::move(caption);
  return row;
}

// The text goes to accessible_name; caption stays empty, as for lists, combo boxes and tables.
ControlSpec TextBoxRow(std::string name, std::string accessible_name, int left, int top, int width, int height,
                       int max_length) {
  ControlSpec row = Row(ControlKind::kTextBox, std::move(name), left, top, width, height);
  row.accessible_name = std::move(accessible_name);
  row.max_length = max_length;
  return row;
}

ControlSpec ListBoxRow(std::string name, std::string accessible_name, int left, int top, int width, int height) {
  ControlSpec row = Row(ControlKind::kListBox, std::move(name), left, top, width, height);
  row.accessible_name = std::move(accessible_name);
  return row;
}

ControlSpec ComboBoxRow(std::string name, std::string accessible_name, ComboStyle style, int left, int top, int width,
                        int height, std::string shared_list) {
  ControlSpec row = Row(ControlKind::kComboBox, std::move(name), left, top, width, height);
  row.accessible_name = std::move(accessible_name);
  row.combo_style = style;
  row.shared_list = std::move(shared_list);
  return row;
}

ControlSpec TableRow(std::string name, std::string accessible_name, int left, int top, int width, int height,
                     std::vector<TableColumnSpec> columns) {
  ControlSpec row = Row(ControlKind::kTable, std::move(name), left, top, width, height);
  row.accessible_name = std::move(accessible_name);
  row.columns = std::move(columns);
  return row;
}

// Sets no caption, so the row's own stays empty.
ControlSpec WrappedLabelRow(std::string name, int left, int top, int width, int height) {
  ControlSpec row = Row(ControlKind::kLabel, std::move(name), left, top, width, height);
  row.word_wrap = true;
  return row;
}

}  // namespace ui
