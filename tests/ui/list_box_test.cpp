// The list box: entries in the order added, and a click only for the user's choices.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/list_box.h"

namespace {

using ui::QtListBox;
using ui_testing::ClickCount;

// Checks a QtListBox first through calls from code, which must leave the click count at zero, and
// then through mouse and key events in a shown window. UserListTest builds four entries, attaches
// a counter and sends events to rows found by their place on screen. Each test then compares the
// selected row with the number of clicks, as a choice has to report itself while an event that
// chooses nothing must not.
std::vector<std::string> Items(const QtListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
  return items;
}

TEST(ListBoxTest, KeepsEntriesInTheOrderAddedSpacesIncluded) {
  QtListBox list;
  list.AddItem("Zapata                   ");
  list.AddItems({"alvarez", "", "  Alvarez"});
  list.AddItem("Beta");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Zapata                   ", "alvarez", "", "  Alvarez", "Beta"}));
  // Five entries make 5 the first index past the end. The empty entry at row 2 reads the same, so
  // an empty result does not prove a bad index.
  EXPECT_EQ(list.Item(5), "");
  EXPECT_EQ(list.Item(-1), "");
}

TEST(ListBoxTest, CodeFillsClearsAndSelectsWithoutAClick) {
  QtListBox list;
  ClickCount count;
  list.SetClickHandler(count.Handler());
  list.AddItems({"a", "b", "c"});
  EXPECT_EQ(list.SelectedIndex(), -1);
  list.SetSelectedIndex(2);
  EXPECT_EQ(list.SelectedIndex(), 2);
  list.SetSelectedIndex(-1);
  EXPECT_EQ(list.SelectedIndex(), -1);
  // Row 1 is selected first so that the bad index 3 has a selection to clear.
  list.SetSelectedIndex(1);
  list.SetSelectedIndex(3);
  EXPECT_EQ(list.SelectedIndex(), -1);
  list.SetSelectedIndex(0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SelectedIndex(), -1);
  EXPECT_EQ(count.clicks, 0);
}

class UserListTest : public testing::Test {
 protected:
  // The list is made before the edit field, so Backtab from the field reaches it. Its height of
  // 200 leaves free space under the four rows, which the click below the last entry needs.
  void SetUp() override {
    list_ = new QtListBox(&window_);
    list_->setGeometry(0, 0, 120, 200);
    other_ = new QLineEdit(&window_);
    other_->move(0, 220);
    list_->AddItems({"uno", "dos", "tres", "cuatro"});
    list_->SetClickHandler(count_.Handler());
    ui_testing::ShowActive(window_);
  }

  // In the viewport's coordinates, which is why ClickRow clicks the viewport. The row must be laid
  // out and visible.
  QPoint RowCenter(int row) const { return list_->visualRect(list_->model()->index(row, 0)).center(); }
  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(list_->viewport(), button, keys, RowCenter(row));
  }

  QWidget window_;
  QtListBox* list_ = nullptr;
  QLineEdit* other_ = nullptr;
  ClickCount count_;
};

TEST_F(UserListTest, MouseChoiceClicksEvenOnTheEntryAlreadySelected) {
  ClickRow(1);
  EXPECT_EQ(list_->SelectedIndex(), 1);
  EXPECT_EQ(count_.clicks, 1);
  ClickRow(1);
  EXPECT_EQ(count_.clicks, 2);
  ClickRow(3);
  EXPECT_EQ(list_->SelectedIndex(), 3);
  EXPECT_EQ(count_.clicks, 3);
}

TEST_F(UserListTest, ArrowKeysMoveTheSelectionAndClick) {
  ClickRow(1);
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(list_->SelectedIndex(), 2);
  QTest::keyClick(list_, Qt::Key_Up);
  QTest::keyClick(list_, Qt::Key_Up);
  EXPECT_EQ(list_->SelectedIndex(), 0);
  // One mouse click and three arrows, going from row 1 to 2, back to 1 and on to 0, each counted
  // once.
  EXPECT_EQ(count_.clicks, 4);
}

TEST_F(UserListTest, KeyThatMovesNothingDoesNotClick) {
  ClickRow(3);
  QTest::keyClick(list_, Qt::Key_Down);
  QTest::keyClick(list_, Qt::Key_End);
  EXPECT_EQ(list_->SelectedIndex(), 3);
  // Only the first mouse click counts: row 3 is the last, so neither Down nor End can move the
  // selection.
  EXPECT_EQ(count_.clicks, 1);
}

TEST_F(UserListTest, FirstArrowIntoAListWithoutSelectionChoosesTheFirstEntry) {
  // The focus comes by keyboard because a mouse click on a row would already select it.
  other_->setFocus();
  QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(list_->hasFocus());
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(list_->SelectedIndex(), 0);
  EXPECT_EQ(count_.clicks, 1);
}

TEST_F(UserListTest, RightClickNeitherSelectsNorClicks) {
  ClickRow(0);
  ClickRow(2, Qt::RightButton);
  EXPECT_EQ(list_->SelectedIndex(), 0);
  EXPECT_EQ(count_.clicks, 1);
}

TEST_F(UserListTest, ControlClickDoesNotLeaveTheListWithoutSelection) {
  ClickRow(2);
  // In some Qt selection modes Control with a click or with Space switches a selected row off;
  // here row 2 must stay selected.
  ClickRow(2, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(list_->SelectedIndex(), 2);
  QTest::keyClick(list_, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(list_->SelectedIndex(), 2);
}

TEST_F(UserListTest, ClickBelowTheLastEntryChangesNothing) {
  ClickRow(1);
  // Three pixels above the viewport's lower edge, past the last of the four rows.
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, QPoint(10, list_->viewport()->height() - 3));
  EXPECT_EQ(list_->SelectedIndex(), 1);
  EXPECT_EQ(count_.clicks, 1);
}

}  // namespace
