#pragma once
// The windows as their designs draw them: the one place in the tests that knows
// the windows' sizes, places, captions, spoken names, the label beside each box and
// the tab order. Sizes and places are the designs' twips, 15 to a logical pixel.
// Plain data, so that any test can hold the program's windows to it: the Qt tests
// directly, the tests of the running program through test_facts.

#include <string>
#include <vector>

namespace testing_support {

inline constexpr int kTwipsPerPixel = 15;

enum class DesignedKind { kLabel, kTextBox, kComboBox, kListBox, kButton, kTable };

// A table's column: its title, width in twips, and whether it holds numbers (right-aligned).
struct DesignedColumn {
  std::string title;
  int width = 0;
  bool numeric = false;
  friend bool operator==(const DesignedColumn&, const DesignedColumn&) = default;
};

struct DesignedControl {
  std::string name;  // "Text1(3)"
  DesignedKind kind = DesignedKind::kLabel;
  std::string caption;  // labels and buttons
  int left = 0;         // twips
  int top = 0;
  int width = 0;
  int height = 0;
  std::string spoken;                // what a screen reader announces for a box, list or combo
  std::string label;                 // the label that stands beside it and names it; "" where none does
  int field = -1;                    // catalog boxes: the field of the record that the box edits
  int max_length = 0;                // catalog boxes that take more characters than their field keeps; 0 for the others
  bool caption_at_run_time = false;  // labels whose caption the program sets (numbers, dates)
  std::vector<DesignedColumn> columns;  // tables
  bool wraps = false;                   // labels whose caption may take more than one line
};

struct WindowDesign {
  std::string name;  // "frmClientes"
  std::string caption;
  int client_width = 0;  // twips, the inner area
  int client_height = 0;
  bool sizable = true;    // else a fixed border without a maximize button
  std::string data_file;  // catalog windows: the file whose records the boxes edit
  std::vector<DesignedControl> controls;
  std::vector<std::string> tab_order;  // the first has the focus when the window opens
};

const std::vector<WindowDesign>& WindowDesigns();
// Throws std::out_of_range for a name that no design has.
const WindowDesign& DesignOf(const std::string& window);
const DesignedControl& ControlOf(const WindowDesign& design, const std::string& control);

}  // namespace testing_support
