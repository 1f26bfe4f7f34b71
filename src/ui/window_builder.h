#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/label.h"
#include "ui/lines.h"
#include "ui/list_box.h"
#include "ui/shared_combo_list.h"
#include "ui/table.h"
#include "ui/text_box.h"
#include "ui/window_design.h"

namespace ui {

// A top-level window built from its design: the client area exactly the design's
// size, controls placed absolutely (they stay put when a sizable window is resized),
// the lines drawn under them, the tab order and the first focus set, the window's
// icon, and every font the application's default.
//
// A window class looks its controls up by name and wires its handlers:
//   window.Button("cmdAltas").SetClickHandler([this] { Altas(); });
//   window.ListBox("List1").SetClickHandler([this] { List1Click(); });
//   controls::TextBox& codigo = window.TextBox("Text1", 0);
// A lookup of a name that the design lacks, or of the wrong kind, throws
// std::out_of_range: it is a slip in the window class, found the first time it runs.
//
// Closing the window hides it; whether it is then deleted (Qt::WA_DeleteOnClose) is
// the window class's choice.
class BuiltWindow : public QWidget {
  Q_OBJECT

 public:
  // Throws std::invalid_argument when the design names a control twice, or names in
  // its tab order or first focus a control that it lacks.
  explicit BuiltWindow(const WindowDesign& design, QWidget* parent = nullptr);
  ~BuiltWindow() override;

  QtLabel& Label(std::string_view name) const;
  QtLabel& Label(std::string_view array, int index) const;
  QtTextBox& TextBox(std::string_view name) const;
  QtTextBox& TextBox(std::string_view array, int index) const;
  QtListBox& ListBox(std::string_view name) const;
  QtComboBox& ComboBox(std::string_view name) const;
  QtComboBox& ComboBox(std::string_view array, int index) const;
  QtButton& Button(std::string_view name) const;
  QtTable& Table(std::string_view name) const;
  QtSharedComboList& SharedList(std::string_view name) const;

  // nullptr when the design has no control of that name.
  QWidget* Control(std::string_view name) const;
  QtLines& lines() const { return *lines_; }
  // The focus order as built, first to last.
  const std::vector<QWidget*>& tab_order() const { return tab_order_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  template <typename Widget>
  Widget& Find(std::string_view name, const char* kind) const;
  QWidget* MakeControl(const ControlSpec& row);
  void SetClientSize(const WindowDesign& design);
  void SetTabOrder(const WindowDesign& design);

  std::map<std::string, QWidget*, std::less<>> controls_;
  std::map<std::string, std::unique_ptr<QtSharedComboList>, std::less<>> shared_lists_;
  std::vector<QWidget*> tab_order_;
  QtLines* lines_ = nullptr;
  QWidget* initial_focus_ = nullptr;
  bool shown_before_ = false;
};

// A window that the sales window's buttons open (window_registry.h): built anew at each
// opening, its load run once before it first shows.
class OpenedWindow : public BuiltWindow {
  Q_OBJECT

 public:
  using BuiltWindow::BuiltWindow;
  virtual void Load() = 0;
};

}  // namespace ui
