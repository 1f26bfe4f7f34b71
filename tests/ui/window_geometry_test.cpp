// The windows as built, measured in logical pixels and held to their designs
// (tests/support/window_designs): the client area, the border, every control's kind,
// place, size and caption.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"

namespace {

using testing_support::DesignedControl;
using testing_support::DesignedKind;
using testing_support::kTwipsPerPixel;
using ui_testing::DesignFunction;
using ui_testing::DesignOf;

// Designs measure in twips, Qt in logical pixels; the integer division drops any part of a pixel.
QSize ClientPixels(DesignFunction window) {
  const auto& design = DesignOf(window);
  return QSize(design.client_width / kTwipsPerPixel, design.client_height / kTwipsPerPixel);
}

// Whether the built control is of the designed kind.
bool IsOfKind(QWidget* control, DesignedKind kind) {
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added later. Each cast also accepts classes derived from the one it names.
  switch (kind) {
    case DesignedKind::kLabel:
      return qobject_cast<ui::QtLabel*>(control) != nullptr;
    case DesignedKind::kTextBox:
      return qobject_cast<ui::QtTextBox*>(control) != nullptr;
    case DesignedKind::kComboBox:
      return qobject_cast<ui::QtComboBox*>(control) != nullptr;
    case DesignedKind::kListBox:
      return qobject_cast<ui::QtListBox*>(control) != nullptr;
    case DesignedKind::kButton:
      return qobject_cast<ui::QtButton*>(control) != nullptr;
    case DesignedKind::kTable:
      return qobject_cast<ui::QtTable*>(control) != nullptr;
  }
  // Reached only by a value outside the enumerators above.
  return false;
}

class WindowTest : public testing::TestWithParam<DesignFunction> {};

TEST_P(WindowTest, ClientAreaIsTheDesignedSize) {
  ui::BuiltWindow window(GetParam()());
  window.show();
  EXPECT_EQ(window.objectName().toStdString(), DesignOf(GetParam()).name);
  EXPECT_EQ(window.windowTitle().toStdString(), DesignOf(GetParam()).caption);
  // size() leaves out the frame and title bar, so it is the client area that is compared.
  EXPECT_EQ(window.size(), ClientPixels(GetParam()));
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_P(WindowTest, BorderIsSizableWithMaximizeOrFixedWithout) {
  ui::BuiltWindow window(GetParam()());
  const bool sizable = DesignOf(GetParam()).sizable;
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  // The maximize button must be there exactly when the design is sizable, so both directions are
  // checked.
  EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), sizable);
  if (sizable) {
    EXPECT_NE(window.minimumSize(), window.maximumSize());
  } else {
    // Equal minimum and maximum sizes are what fixes the window's size.
    EXPECT_EQ(window.minimumSize(), ClientPixels(GetParam()));
    EXPECT_EQ(window.maximumSize(), ClientPixels(GetParam()));
  }
}

TEST_P(WindowTest, HoldsTheDesignedControlsAndNoOthers) {
  ui::BuiltWindow window(GetParam()());
  // Keyed by control name, so the order in which controls were built does not matter. A direct
  // child that matches none of the kinds stays out of the map and is not compared.
  std::map<std::string, DesignedKind> built;
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    for (DesignedKind kind : {DesignedKind::kLabel, DesignedKind::kTextBox, DesignedKind::kComboBox,
                              DesignedKind::kListBox, DesignedKind::kButton, DesignedKind::kTable}) {
      if (IsOfKind(control, kind)) built[control->objectName().toStdString()] = kind;
    }
  }
  std::map<std::string, DesignedKind> designed;
  for (const DesignedControl& c : DesignOf(GetParam()).controls) designed[c.name] = c.kind;
  // Comparing whole maps catches a missing control, an extra one and one of the wrong kind at
  // once.
  EXPECT_EQ(built, designed);
}

TEST_P(WindowTest, EveryControlStandsWhereTheDesignPutsIt) {
  ui::BuiltWindow window(GetParam()());
  window.show();
  for (const DesignedControl& c : DesignOf(GetParam()).controls) {
    QWidget* control = window.Control(c.name);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->objectName().toStdString(), c.name);
    EXPECT_TRUE(IsOfKind(control, c.kind)) << c.name;
    // Geometry is relative to the parent window, so where the desktop places the window has no
    // effect.
    EXPECT_EQ(control->geometry(), ui_testing::Pixels(c)) << c.name;
  }
}

TEST_P(WindowTest, CaptionsReadAsDesignedAccentsIncluded) {
  ui::BuiltWindow window(GetParam()());
  for (const DesignedControl& c : DesignOf(GetParam()).controls) {
    // Stays empty for a control that is neither label nor button, so the design's caption must be
    // empty there too.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(window.Control(c.name))) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(window.Control(c.name))) text = button->text();
    EXPECT_EQ(text.toStdString(), c.caption) << c.name;
  }
}

// The focus chain that Tab follows, read from the widgets: the window's own controls
// that take the focus by Tab, from the first of the designed order round to it again.
TEST_P(WindowTest, TabOrderIsTheDesignedOne) {
  // The walk starts at the first designed control and ends when it comes back to it. It also ends
  // once it has collected one name more than the design lists: with three designed controls it
  // stops at four, enough for the comparison to fail.
  ui::BuiltWindow window(GetParam()());
  const std::vector<std::string>& designed = DesignOf(GetParam()).tab_order;
  QWidget* first = window.Control(designed.front());
  ASSERT_NE(first, nullptr);
  std::vector<std::string> chain;
  QWidget* w = first;
  do {
    // The focus chain also runs through the window itself and through widgets inside controls,
    // such as a combo box's line edit; the parent check leaves these out. The policy is tested as
    // a bit because Qt::StrongFocus contains Qt::TabFocus along with click focus.
    if (w->parentWidget() == &window && (w->focusPolicy() & Qt::TabFocus))
      chain.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != first && chain.size() <= designed.size());
  EXPECT_EQ(chain, designed);
}

// A table's columns: their titles, widths and alignment; a label that wraps its caption.
TEST_P(WindowTest, TablesHaveTheDesignedColumnsAndLabelsWrapAsDesigned) {
  ui::BuiltWindow window(GetParam()());
  for (const DesignedControl& c : DesignOf(GetParam()).controls) {
    if (auto* label = qobject_cast<QLabel*>(window.Control(c.name))) {
      EXPECT_EQ(label->wordWrap(), c.wraps) << c.name;
    }
    auto* table = qobject_cast<ui::QtTable*>(window.Control(c.name));
    if (!table) continue;
    std::vector<testing_support::DesignedColumn> built;
    QAbstractItemModel* model = table->model();
    for (int k = 0; k < model->columnCount(); ++k) {
      const auto alignment = model->headerData(k, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
      // Widths are turned back from pixels into twips to compare with the design, so a designed
      // width can match only when it is a whole number of pixels.
      built.push_back({model->headerData(k, Qt::Horizontal).toString().toStdString(),
                       table->columnWidth(k) * testing_support::kTwipsPerPixel, alignment.testFlag(Qt::AlignRight)});
    }
    EXPECT_EQ(built, c.columns) << c.name;
    EXPECT_FALSE(table->tabKeyNavigation()) << c.name << ": Tab must leave the table";
  }
}

TEST_P(WindowTest, ControlsStayPutWhenTheWindowIsResized) {
  ui::BuiltWindow window(GetParam()());
  window.show();
  std::map<QString, QRect> before;
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Taken after show(), so the positions compared are those of the window as displayed.
    before[control->objectName()] = control->geometry();
  }
  // A sizable window is first enlarged, then halved from that larger size: 400x300 would be asked
  // to become 600x450 and then 300x225. In a fixed one, the equal minimum and maximum sizes hold
  // the halving back, and the controls must still not move.
  if (DesignOf(GetParam()).sizable) window.resize(window.width() + 200, window.height() + 150);
  window.resize(window.width() / 2, window.height() / 2);
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_EQ(control->geometry(), before[control->objectName()]) << control->objectName().toStdString();
  }
}

// Runs each test above once per design, with the window's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Windows, WindowTest, testing::ValuesIn(ui_testing::AllDesigns()), ui_testing::DesignName);

// Combo styles are not among what the tests above compare with the designs, so they are pinned
// here by control name.
TEST(ComboStyleTest, CombosAreSortedLockedOrInArrivalOrder) {
  ui::BuiltWindow window(ui::VentasDesign());
  EXPECT_EQ(window.ComboBox("cmbClientes").combo_style(), ui::ComboStyle::kSorted);
  EXPECT_EQ(window.ComboBox("cmbCodigoCliente").combo_style(), ui::ComboStyle::kLocked);
  EXPECT_EQ(window.ComboBox("cmbFormapago").combo_style(), ui::ComboStyle::kUnsorted);
  EXPECT_FALSE(window.ComboBox("cmbClientes").ShowsSharedList());
  ui::BuiltWindow facturas(ui::FacturasDesign());
  EXPECT_EQ(facturas.ComboBox("cmbPapel").combo_style(), ui::ComboStyle::kUnsorted);
  // The product combos share one name and are told apart by index, 0 to 9. Each must show the
  // shared list, which the clients' combo above must not.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(window.ComboBox("cmbProductos", i).combo_style(), ui::ComboStyle::kSorted) << i;
    EXPECT_TRUE(window.ComboBox("cmbProductos", i).ShowsSharedList()) << i;
  }
}

}  // namespace
