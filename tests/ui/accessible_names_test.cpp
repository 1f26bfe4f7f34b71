// What Qt's accessibility interface tells assistive tools about the windows: every
// text box, list, table and combo box has the Spanish name of its design, the one its label
// beside it shows (without the label's colon), its role, and its place among the
// window's children.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"

namespace {

using testing_support::DesignedControl;
using testing_support::DesignedKind;
using ui_testing::DesignFunction;
using ui_testing::DesignOf;

bool IsSpoken(const DesignedControl& c) {
  return c.kind == DesignedKind::kTextBox || c.kind == DesignedKind::kComboBox || c.kind == DesignedKind::kListBox ||
         c.kind == DesignedKind::kTable;
}

QAccessible::Role RoleOf(DesignedKind kind) {
  switch (kind) {
    case DesignedKind::kTextBox:
      return QAccessible::EditableText;
    case DesignedKind::kComboBox:
      return QAccessible::ComboBox;
    case DesignedKind::kListBox:
      return QAccessible::List;
    case DesignedKind::kTable:
      return QAccessible::Table;
    default:
      return QAccessible::NoRole;
  }
}

class AccessibleNameTest : public testing::TestWithParam<DesignFunction> {};

TEST_P(AccessibleNameTest, IsSpanishAndComesWithItsRoleAndPlace) {
  ui::BuiltWindow window(GetParam()());
  window.show();
  for (const DesignedControl& c : DesignOf(GetParam()).controls) {
    if (!IsSpoken(c)) continue;
    SCOPED_TRACE(c.name);
    QWidget* control = window.Control(c.name);
    ASSERT_NE(control, nullptr);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(iface, nullptr);
    ASSERT_TRUE(iface->isValid());
    EXPECT_EQ(iface->role(), RoleOf(c.kind));
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.spoken);

    QAccessibleInterface* parent = iface->parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->object(), &window);
    EXPECT_GE(parent->indexOfChild(iface), 0);
    EXPECT_EQ(parent->text(QAccessible::Name), window.windowTitle());

    if (!c.label.empty()) {
      // The name repeats what the label shows, so that what is heard is what is seen.
      QString caption = window.Label(c.label).text();
      if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
      EXPECT_TRUE(QString::fromStdString(c.spoken).startsWith(caption)) << caption.toStdString();
    }
  }
}

TEST_P(AccessibleNameTest, EveryBoxListAndComboIsInTheDesign) {
  ui::BuiltWindow window(GetParam()());
  std::vector<std::string> designed;
  for (const DesignedControl& c : DesignOf(GetParam()).controls) {
    if (IsSpoken(c)) designed.push_back(c.name);
  }
  std::vector<std::string> in_window;
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<ui::QtTextBox*>(control) || qobject_cast<ui::QtListBox*>(control) ||
        qobject_cast<ui::QtComboBox*>(control) || qobject_cast<ui::QtTable*>(control)) {
      in_window.push_back(control->objectName().toStdString());
    }
  }
  std::sort(designed.begin(), designed.end());
  std::sort(in_window.begin(), in_window.end());
  EXPECT_EQ(in_window, designed);
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleNameTest, testing::ValuesIn(ui_testing::AllDesigns()),
                         ui_testing::DesignName);

}  // namespace
