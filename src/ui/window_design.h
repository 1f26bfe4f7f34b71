#pragma once
// A window's design as a plain table: sizes and places in twips (15 to a logical
// pixel), controls placed absolutely, the tab order and the control that has the
// focus when the window opens. No Qt here: the tables read like the designs they
// come from.

#include <string>
#include <string_view>
#include <vector>

#include "ui/combo_style.h"

namespace ui {

enum class ControlKind { kLabel, kTextBox, kListBox, kComboBox, kButton, kTable };

// Sizable: resizable, with minimize and maximize buttons. Fixed: not resizable and no
// maximize button, but minimize, close and the window menu are kept.
enum class BorderKind { kSizable, kFixed };

enum class WindowIcon { kVentas, kClientes, kProductos, kProveedores, kFacturas };

// A column of a table: its title, its width in twips, and whether it holds numbers
// (right-aligned: amounts, quantities, invoice numbers).
struct TableColumnSpec {
  std::string title;
  int width = 0;
  bool numeric = false;
};

struct ControlSpec {
  ControlKind kind = ControlKind::kLabel;
  std::string name;     // "cmdAltas", "Text1(3)": the object name, and the name to look it up by
  std::string caption;  // labels and buttons
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int max_length = 0;  // text boxes; 0 for no limit
  ComboStyle combo_style = ComboStyle::kUnsorted;
  std::string accessible_name;           // text boxes, lists and combo boxes, in Spanish
  std::string shared_list;               // combo boxes: the name of the shared list shown, if any
  std::vector<TableColumnSpec> columns;  // tables
  bool word_wrap = false;                // labels: a caption too long for a line goes on to the next
};

struct LineSpec {
  std::string name;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

struct WindowDesign {
  std::string name;  // "frmVentas"
  std::string caption;
  int client_width = 0;  // the inner area, inside border and title bar
  int client_height = 0;
  BorderKind border = BorderKind::kSizable;
  WindowIcon icon = WindowIcon::kProductos;
  std::vector<ControlSpec> controls;
  std::vector<LineSpec> lines;
  std::vector<std::string> tab_order;  // control names, first to last
  std::string initial_focus;
};

// The name of element index of a control array: IndexedName("Text1", 3) is "Text1(3)".
std::string IndexedName(std::string_view array, int index);

// Table rows, in the column order of a design table: left, top, width, height.
ControlSpec LabelRow(std::string name, std::string caption, int left, int top, int width, int height);
ControlSpec ButtonRow(std::string name, std::string caption, int left, int top, int width, int height);
ControlSpec TextBoxRow(std::string name, std::string accessible_name, int left, int top, int width, int height,
                       int max_length = 0);
ControlSpec ListBoxRow(std::string name, std::string accessible_name, int left, int top, int width, int height);
ControlSpec ComboBoxRow(std::string name, std::string accessible_name, ComboStyle style, int left, int top, int width,
                        int height, std::string shared_list = {});
ControlSpec TableRow(std::string name, std::string accessible_name, int left, int top, int width, int height,
                     std::vector<TableColumnSpec> columns);
// A label whose caption, set by the program, may take more than one line.
ControlSpec WrappedLabelRow(std::string name, int left, int top, int width, int height);

}  // namespace ui
