// What the Tab key does on the windows, as rules that hold whatever a window's
// order is: one round of Tab visits every control that takes the focus once and comes
// back to where it began, Shift+Tab walks the same round backwards, and the window
// opens with the focus on the first control of its design's tab order. The order
// itself is held to the design with the rest of the window (window_geometry_test).

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"

namespace {

using testing_support::DesignedControl;
using testing_support::DesignedKind;
using ui_testing::DesignFunction;
using ui_testing::DesignOf;
using ui_testing::FocusedControlName;

// The controls of the design that take the focus: all but the labels.
std::vector<std::string> FocusTakers(DesignFunction window) {
  std::vector<std::string> names;
  for (const DesignedControl& c : DesignOf(window).controls) {
    if (c.kind != DesignedKind::kLabel) names.push_back(c.name);
  }
  return names;
}

// The controls that the focus reaches by `key`, from the one that has it now, until it
// comes back there or has made more steps than the window has controls.
std::vector<std::string> Round(const ui::BuiltWindow& window, Qt::Key key) {
  const std::string start = FocusedControlName(window);
  const size_t limit = testing_support::DesignOf(window.objectName().toStdString()).controls.size();
  std::vector<std::string> visited = {start};
  const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
  while (visited.size() <= limit) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    visited.push_back(FocusedControlName(window));
    if (visited.back() == start) break;
  }
  return visited;
}

class TabOrderTest : public testing::TestWithParam<DesignFunction> {};

TEST_P(TabOrderTest, WindowOpensWithTheFocusOnTheFirstControlOfItsOrder) {
  ui::BuiltWindow window(GetParam()());
  ui_testing::ShowActive(window);
  EXPECT_EQ(FocusedControlName(window), DesignOf(GetParam()).tab_order.front());
}

TEST_P(TabOrderTest, OneRoundOfTabVisitsEveryControlThatTakesTheFocusOnce) {
  ui::BuiltWindow window(GetParam()());
  ui_testing::ShowActive(window);
  std::vector<std::string> round = Round(window, Qt::Key_Tab);
  ASSERT_GE(round.size(), 2u);
  EXPECT_EQ(round.back(), round.front()) << "Tab does not come back to the first control";
  round.pop_back();
  std::vector<std::string> expected = FocusTakers(GetParam());
  std::sort(round.begin(), round.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(round, expected);
}

TEST_P(TabOrderTest, ShiftTabWalksTheSameRoundBackwards) {
  ui::BuiltWindow window(GetParam()());
  ui_testing::ShowActive(window);
  const std::vector<std::string> forwards = Round(window, Qt::Key_Tab);
  std::vector<std::string> backwards = Round(window, Qt::Key_Backtab);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, forwards);
}

INSTANTIATE_TEST_SUITE_P(Windows, TabOrderTest, testing::ValuesIn(ui_testing::AllDesigns()), ui_testing::DesignName);

}  // namespace
