// One list of entries behind the sales window's ten product combos.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/combo_box.h"
#include "ui/shared_combo_list.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace {

using ui::ComboStyle;
using ui::QtComboBox;
using ui::QtSharedComboList;

// Fills one shared list and checks through the combos what is common to them, the entries, and
// what stays with each, the text and selection. Texts() reads a combo's entries in the order it
// shows them. The fixture builds a fresh sales window for every test, and its tests change the
// entries through the list or through a combo and then look at the others. The last two tests use
// a loose combo to cover joining a list late and outliving it.
std::vector<std::string> Texts(const QtComboBox& combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo.Count(); ++i) texts.push_back(combo.ItemText(i));
  return texts;
}

class SalesProductListsTest : public testing::Test {
 protected:
  // Lines count from 0 to 9.
  QtComboBox& Product(int line) { return window_.ComboBox("cmbProductos", line); }
  QtSharedComboList& Products() { return window_.SharedList(ui::kProductListName); }

  ui::BuiltWindow window_{ui::VentasDesign()};
};

TEST_F(SalesProductListsTest, TenCombosShowOneSortedListHeldOnce) {
  Products().SetEntries({"Vacuna triple", "Antiparasitario", "Collar", "Ácido bórico", "Champú"});
  // Accented letters sort with their base letter: "Ácido" comes before "Antiparasitario" because c
  // precedes n. Sorted by character code, Á would land after "Vacuna triple".
  const std::vector<std::string> expected = {"Ácido bórico", "Antiparasitario", "Champú", "Collar", "Vacuna triple"};
  for (int line = 0; line < 10; ++line) {
    EXPECT_EQ(Texts(Product(line)), expected) << line;
    // Equal texts could come from ten copies; the same model address shows that there is one.
    EXPECT_EQ(Product(line).model(), &Products().model()) << line;
  }
  EXPECT_EQ(Products().Count(), 5);
}

TEST_F(SalesProductListsTest, TagsAreThePositionsTheEntriesCameIn) {
  Products().SetEntries({"b", "c", "a"});
  // The entries came in as b = 0, c = 1, a = 2. Sorted they read a, b, c, so the tags read 2, 0,
  // 1.
  EXPECT_EQ(Product(3).ItemTag(0), 2);
  EXPECT_EQ(Product(3).ItemTag(1), 0);
  EXPECT_EQ(Product(3).ItemTag(2), 1);
}

TEST_F(SalesProductListsTest, EachComboKeepsItsOwnSelectionAndText) {
  Products().SetEntries({"Collar", "Vacuna", "Pipeta"});
  // The index counts in sorted order (Collar, Pipeta, Vacuna), so 2 is "Vacuna" although it was
  // given second.
  Product(0).SetSelectedIndex(2);
  Product(1).SetText("lo que escribió");
  EXPECT_EQ(Product(0).Text(), "Vacuna");
  EXPECT_EQ(Product(0).SelectedIndex(), 2);
  EXPECT_EQ(Product(1).Text(), "lo que escribió");
  // Text that was set without picking an entry leaves no selection.
  EXPECT_EQ(Product(1).SelectedIndex(), -1);
  for (int line = 2; line < 10; ++line) {
    EXPECT_EQ(Product(line).Text(), "") << line;
    EXPECT_EQ(Product(line).SelectedIndex(), -1) << line;
  }
}

TEST_F(SalesProductListsTest, NewEntriesDropTheSelectionsAndKeepTheTexts) {
  Products().SetEntries({"Collar", "Vacuna"});
  Product(0).SetSelectedIndex(1);
  Product(5).SetText("Pip");
  Products().SetEntries({"Vacuna", "Pipeta", "Arnés"});
  // The selection goes even though "Vacuna" is in the new list too; the text that stays is not
  // matched against the entries again.
  EXPECT_EQ(Product(0).SelectedIndex(), -1);
  EXPECT_EQ(Product(0).Text(), "Vacuna");
  EXPECT_EQ(Product(5).Text(), "Pip");
  EXPECT_EQ(Texts(Product(9)), (std::vector<std::string>{"Arnés", "Pipeta", "Vacuna"}));
}

TEST_F(SalesProductListsTest, ClearingTheListEmptiesEveryCombo) {
  Products().SetEntries({"Collar", "Vacuna"});
  Product(4).SetText("Collar");
  Products().Clear();
  for (int line = 0; line < 10; ++line) EXPECT_EQ(Product(line).Count(), 0) << line;
  EXPECT_EQ(Product(4).Text(), "Collar");
}

TEST_F(SalesProductListsTest, ClearingOneComboEmptiesOnlyItsTextAndSelection) {
  Products().SetEntries({"Collar", "Vacuna"});
  Product(2).SetSelectedIndex(0);
  Product(3).SetSelectedIndex(1);
  Product(2).Clear();
  EXPECT_EQ(Product(2).Text(), "");
  EXPECT_EQ(Product(2).SelectedIndex(), -1);
  // The entries belong to the shared list, so clearing one combo must not remove them.
  EXPECT_EQ(Product(2).Count(), 2);
  EXPECT_EQ(Product(3).Text(), "Vacuna");
  EXPECT_EQ(Product(3).SelectedIndex(), 1);
  EXPECT_EQ(Texts(Product(7)), (std::vector<std::string>{"Collar", "Vacuna"}));
}

TEST_F(SalesProductListsTest, AnEntryAddedThroughOneComboReachesAll) {
  Products().SetEntries({"Collar", "Vacuna"});
  // The new entry goes into the shared model and takes its sorted place, ahead of "Collar", in all
  // ten combos.
  Product(6).AddItem("Arnés", 7);
  for (int line = 0; line < 10; ++line) {
    EXPECT_EQ(Texts(Product(line)), (std::vector<std::string>{"Arnés", "Collar", "Vacuna"})) << line;
  }
}

TEST_F(SalesProductListsTest, UserPickInOneComboClicksOnlyThatCombo) {
  Products().SetEntries({"Collar", "Vacuna"});
  std::vector<ui_testing::ClickCount> counts(10);
  for (int line = 0; line < 10; ++line) Product(line).SetClickHandler(counts[line].Handler());
  ui_testing::ShowActive(window_);
  Product(4).setFocus();
  // With nothing selected, Down picks the first entry, "Collar".
  QTest::keyClick(&Product(4), Qt::Key_Down);
  for (int line = 0; line < 10; ++line) EXPECT_EQ(counts[line].clicks, line == 4 ? 1 : 0) << line;
  EXPECT_EQ(Product(4).Text(), "Collar");
  EXPECT_EQ(Product(5).Text(), "");
}

TEST(SharedComboListTest, CombosOutlivingTheListGetEmptyListsOfTheirOwn) {
  QtComboBox combo(ComboStyle::kSorted);
  {
    // The inner scope destroys the list while the combo lives on, with an entry selected.
    QtSharedComboList list;
    combo.ShowSharedList(list);
    list.SetEntries({"a", "b"});
    combo.SetSelectedIndex(1);
  }
  EXPECT_FALSE(combo.ShowsSharedList());
  EXPECT_EQ(combo.Count(), 0);
  // The combo must be usable again on its own and still sort: y goes in before x and comes out
  // after it.
  combo.AddItems({{"y", 1}, {"x", 2}});
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"x", "y"}));
}

TEST(SharedComboListTest, ACombosOwnEntriesGiveWayToTheList) {
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItems({{"propia", 1}});
  combo.SetText("texto");
  QtSharedComboList list;
  list.SetEntries({"compartida"});
  // Joining replaces the combo's entry "propia" but leaves its text, even though the text matches
  // no entry.
  combo.ShowSharedList(list);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"compartida"}));
  EXPECT_EQ(combo.Text(), "texto");
  EXPECT_EQ(combo.SelectedIndex(), -1);
}

}  // namespace
