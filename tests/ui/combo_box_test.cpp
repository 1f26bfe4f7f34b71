// The combo box: Spanish order, tags, what code changes without a click, what the
// user's picks report, the typed text kept as typed, and the locked style.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/combo_box.h"

namespace {

using controls::ComboEntry;
using ui::ComboStyle;
using ui::QtComboBox;
using ui_testing::ClickCount;

// Drives QtComboBox from code and with simulated keys, wheel turns and clicks, then checks its
// entries, selection, text and click count. The fill tests put the same surnames in by four
// routes, which must agree on order and tags. The tests of the user's actions mostly share a
// fixture whose set-up shows the window and focuses the combo before any event is sent. Picks and
// locked attempts are table rows that hold a function, so a new one needs just a row. Rows are
// copied out in display order for comparison.
std::vector<ComboEntry> Entries(const QtComboBox& combo) {
  std::vector<ComboEntry> entries;
  for (int i = 0; i < combo.Count(); ++i) entries.push_back({combo.ItemText(i), combo.ItemTag(i)});
  return entries;
}

std::vector<std::string> Texts(const std::vector<ComboEntry>& entries) {
  std::vector<std::string> texts;
  for (const ComboEntry& entry : entries) texts.push_back(entry.text);
  return texts;
}

// Surnames in the order a file could hold them, each tagged with its record number.
const std::vector<ComboEntry> kSurnames = {
    {"Zapata", 1},  {"Ñuñez", 2}, {"alvarez", 3}, {"Perez", 4},   {"Nuñez", 5},
    {"Alvarez", 6}, {"Oliva", 7}, {"Peña", 8},    {"alvarez", 9}, {"Pérez", 10},
};

using Fill = void (*)(QtComboBox&, const std::vector<ComboEntry>&);

// The text in how becomes the end of the test's name, so it must be unique in the table and hold
// no spaces or punctuation, which GoogleTest refuses.
struct FillCase {
  const char* how;
  Fill fill;
};

const FillCase kFills[] = {
    {"OneByOne",
     [](QtComboBox& combo, const std::vector<ComboEntry>& entries) {
       for (const ComboEntry& entry : entries) combo.AddItem(entry.text, entry.tag);
     }},
    {"AllAtOnce", [](QtComboBox& combo, const std::vector<ComboEntry>& entries) { combo.AddItems(entries); }},
    {"InTwoBatches",
     [](QtComboBox& combo, const std::vector<ComboEntry>& entries) {
       // Ten surnames split at 5, so the alvarez tagged 3 comes in the first batch and the one
       // tagged 9 in the second. Their order then depends on how batches are merged, not just on
       // the sort within one. The cast gives the iterator a signed offset.
       const auto half = entries.begin() + static_cast<long>(entries.size() / 2);
       combo.AddItems({entries.begin(), half});
       combo.AddItems({half, entries.end()});
     }},
    {"BatchThenOneByOne",
     [](QtComboBox& combo, const std::vector<ComboEntry>& entries) {
       const auto half = entries.begin() + static_cast<long>(entries.size() / 2);
       combo.AddItems({entries.begin(), half});
       // Here the second alvarez arrives through AddItem after the first came through AddItems, so
       // both calls must place an equal entry by the same rule.
       for (auto it = half; it != entries.end(); ++it) combo.AddItem(it->text, it->tag);
     }},
};

class SortedFillTest : public testing::TestWithParam<FillCase> {};

TEST_P(SortedFillTest, OrdersInSpanishWithEqualEntriesInArrivalOrder) {
  QtComboBox combo(ComboStyle::kSorted);
  GetParam().fill(combo, kSurnames);
  const std::vector<ComboEntry> sorted = Entries(combo);
  // Stops the test on a wrong count, because the code below reads the first three entries by index
  // and steps three past the beginning.
  ASSERT_EQ(sorted.size(), kSurnames.size());

  // The three spellings of Alvarez stand together at the head, the two equal ones in
  // the order they came.
  std::vector<int> alvarez_tags;
  for (int i = 0; i < 3; ++i) {
    // Either spelling may come first here; just the order of the two equal ones is fixed, by their
    // tags 3 and 9.
    EXPECT_TRUE(sorted[i].text == "alvarez" || sorted[i].text == "Alvarez") << sorted[i].text;
    if (sorted[i].text == "alvarez") alvarez_tags.push_back(sorted[i].tag);
  }
  EXPECT_EQ(alvarez_tags, (std::vector<int>{3, 9}));

  // Ñ after N; ñ after n and before r; an accent next to its plain letter.
  const std::vector<std::string> texts = Texts(sorted);
  const std::vector<std::string> rest(texts.begin() + 3, texts.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"Nuñez", "Ñuñez", "Oliva", "Peña", "Perez", "Pérez", "Zapata"}));

  // Each entry keeps the tag of its record.
  for (const ComboEntry& entry : sorted) {
    // Tags are unique in kSurnames, so a tag leads back to one source entry. Equal texts then show
    // that sorting moved text and tag together.
    const auto source =
        std::find_if(kSurnames.begin(), kSurnames.end(), [&](const ComboEntry& e) { return e.tag == entry.tag; });
    ASSERT_NE(source, kSurnames.end());
    EXPECT_EQ(source->text, entry.text);
  }
}

// A plain QComboBox makes the first entry added to an empty box current, which would replace the
// typed text. The text "Per" also begins two of the surnames, so a completion during the fill
// would show as well.
TEST_P(SortedFillTest, CodeFillsWithoutSelectingOrChangingTheText) {
  QtComboBox combo(ComboStyle::kSorted);
  ClickCount count;
  combo.SetClickHandler(count.Handler());
  combo.SetText("Per");
  GetParam().fill(combo, kSurnames);
  EXPECT_EQ(combo.SelectedIndex(), -1);
  EXPECT_EQ(combo.Text(), "Per");
  EXPECT_EQ(count.clicks, 0);
}

// Mendez starts alone at row 0 and ends at row 3, behind the three spellings of Alvarez. The
// selection must follow the entry and not the row number, so the check goes by tag 100, which no
// surname has.
TEST_P(SortedFillTest, SelectedEntryStaysSelectedAsEntriesArrive) {
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItem("Mendez", 100);
  combo.SetSelectedIndex(0);
  GetParam().fill(combo, kSurnames);
  ASSERT_GE(combo.SelectedIndex(), 0);
  EXPECT_EQ(combo.ItemTag(combo.SelectedIndex()), 100);
  EXPECT_EQ(combo.Text(), "Mendez");
}

INSTANTIATE_TEST_SUITE_P(Fills, SortedFillTest, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<FillCase>& p) { return p.param.how; });

TEST(SortedComboTest, EqualEntriesFromLaterBatchesFollowEarlierOnes) {
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItems({{"Lopez", 1}, {"Diaz", 2}});
  combo.AddItem("Lopez", 3);
  combo.AddItems({{"Lopez", 4}, {"Arce", 5}});
  std::vector<int> tags;
  for (const ComboEntry& entry : Entries(combo)) tags.push_back(entry.tag);
  // The first batch gives tags 2, 1; the single Lopez goes behind its equal, 2, 1, 3; the last
  // batch adds 4 behind that and Arce at the head: 5, 2, 1, 3, 4.
  EXPECT_EQ(tags, (std::vector<int>{5, 2, 1, 3, 4}));
}

TEST(SortedComboTest, ManyEqualEntriesInOneBatchKeepTheirArrivalOrder) {
  // Enough entries that a sort which is not stable would show it.
  std::vector<ComboEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back({i % 3 == 0 ? "Lopez" : (i % 3 == 1 ? "Diaz" : "lopez"), i});
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItems(entries);
  // Tags rise with arrival, so within one spelling they must rise down the list. Starting at -1
  // lets tag 0 pass as the first of its group.
  std::vector<int> previous_tag(3, -1);
  for (const ComboEntry& entry : Entries(combo)) {
    const int group = entry.text == "Diaz" ? 0 : (entry.text == "lopez" ? 1 : 2);
    EXPECT_GT(entry.tag, previous_tag[group]) << entry.text;
    previous_tag[group] = entry.tag;
  }
  EXPECT_EQ(combo.ItemText(0), "Diaz");
  // The 300 entries are 100 of each spelling, so row 299 is the last. Capitalised Lopez stands
  // there, which puts lowercase lopez before it.
  EXPECT_EQ(combo.ItemText(299), "Lopez");
}

TEST(SortedComboTest, InsertAtAPositionStillSorts) {
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItems({{"Beta", 1}, {"Delta", 2}});
  // The sorted style overrides the position asked for: Gamma goes to row 2, not row 0.
  combo.InsertItem(0, "Gamma", 3);
  EXPECT_EQ(Texts(Entries(combo)), (std::vector<std::string>{"Beta", "Delta", "Gamma"}));
}

TEST(UnsortedComboTest, KeepsEntriesWhereTheyWerePut) {
  QtComboBox combo(ComboStyle::kUnsorted);
  combo.InsertItem(0, "Efectivo");
  combo.InsertItem(1, "Tarjeta");
  combo.InsertItem(2, "Débito");
  combo.AddItem("Cheque");
  combo.InsertItem(0, "Zeta");
  // Five entries are present, so 99 is past the end and the entry is appended.
  combo.InsertItem(99, "Fin");
  combo.AddItems({{"b", 7}, {"a", 8}});
  EXPECT_EQ(Texts(Entries(combo)),
            (std::vector<std::string>{"Zeta", "Efectivo", "Tarjeta", "Débito", "Cheque", "Fin", "b", "a"}));
  EXPECT_EQ(combo.ItemTag(7), 8);
  // Efectivo was added without a tag and reports -1, the same answer that ItemTag gives for a row
  // that does not exist.
  EXPECT_EQ(combo.ItemTag(1), -1);
}

TEST(ComboTest, ClearEmptiesEntriesTextAndSelection) {
  QtComboBox combo(ComboStyle::kSorted);
  combo.AddItems({{"a", 1}, {"b", 2}});
  combo.SetSelectedIndex(1);
  combo.Clear();
  EXPECT_EQ(combo.Count(), 0);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.SelectedIndex(), -1);
  combo.AddItem("c", 3);
  // The first entry added after Clear must not become current, just as in a new combo.
  EXPECT_EQ(combo.SelectedIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
}

TEST(ComboTest, SelectingFromCodeShowsTheEntryAndOutOfRangeSelectsNone) {
  QtComboBox combo(ComboStyle::kUnsorted);
  ClickCount count;
  combo.SetClickHandler(count.Handler());
  combo.AddItems({{"uno", 1}, {"dos", 2}});
  combo.SetSelectedIndex(1);
  EXPECT_EQ(combo.Text(), "dos");
  EXPECT_EQ(combo.SelectedIndex(), 1);
  combo.SetText("otro");
  EXPECT_EQ(combo.SelectedIndex(), -1);
  // Row 1 was the last one selected, but the text has changed since. Selecting it again must still
  // bring back "dos", so an early return for an unchanged row would fail here.
  combo.SetSelectedIndex(1);
  EXPECT_EQ(combo.Text(), "dos");
  // With two entries, 2 is the first row past the end. Selecting none also empties the text.
  for (int out_of_range : {-1, 2, 500}) {
    combo.SetSelectedIndex(out_of_range);
    EXPECT_EQ(combo.SelectedIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
  }
  EXPECT_EQ(count.clicks, 0);
  EXPECT_EQ(combo.ItemText(2), "");
  EXPECT_EQ(combo.ItemTag(-1), -1);
}

// A combo in a shown, active window, with its focus, as the user meets it.
class UserComboTest : public testing::Test {
 protected:
  // Tests call this themselves because the style differs between them; until then combo_ and
  // other_ are null. Both belong to window_ as their Qt parent, so nothing deletes them here. They
  // are created before the window is shown so that they appear with it, and the focus is set once
  // it is active.
  void SetUpCombo(ComboStyle style) {
    combo_ = new QtComboBox(style, &window_);
    other_ = new QLineEdit(&window_);
    other_->move(0, 40);
    combo_->AddItems({{"Alvarez", 10}, {"Gomez", 20}, {"Zapata", 30}});
    combo_->SetClickHandler(count_.Handler());
    ui_testing::ShowActive(window_);
    combo_->setFocus();
  }

  QWidget window_;
  QtComboBox* combo_ = nullptr;
  QLineEdit* other_ = nullptr;
  ClickCount count_;
};

// The expected row counts from a combo with no entry selected, as SetUpCombo leaves it.
struct PickCase {
  const char* how;
  void (*pick)(QtComboBox&);
  int expected_row;
};

// One notch of a wheel is 120 units. Positive steps give a negative angle, which moves down the
// list: 1 sends -120 and -1 sends 120. The event is handled before sendEvent returns.
void Wheel(QtComboBox& combo, int steps) {
  QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&combo, &wheel);
}

const PickCase kPicks[] = {
    {"DownArrow", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_Down); }, 0},
    {"DownArrowTwice",
     [](QtComboBox& combo) {
       QTest::keyClick(&combo, Qt::Key_Down);
       QTest::keyClick(&combo, Qt::Key_Down);
     },
     1},
    {"Wheel", [](QtComboBox& combo) { Wheel(combo, 1); }, 0},
    {"ListClick",
     [](QtComboBox& combo) {
       combo.showPopup();
       QAbstractItemView* list = combo.view();
       ASSERT_TRUE(list->isVisible());
       // The entry's rectangle is in the coordinates of the list's viewport, so the click goes to
       // the viewport and not to the list. Row 2 is Zapata.
       const QRect entry = list->visualRect(list->model()->index(2, 0));
       QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
     },
     2},
    {"ListKeys",
     [](QtComboBox& combo) {
       QTest::keyClick(&combo, Qt::Key_Down, Qt::AltModifier);
       QAbstractItemView* list = combo.view();
       ASSERT_TRUE(list->isVisible());
       // Once the list is open, the keys go to it and not to the combo. One Down here must end on
       // row 1, where the same key on the closed box ends on row 0.
       QTest::keyClick(list, Qt::Key_Down);
       QTest::keyClick(list, Qt::Key_Return);
     },
     1},
};

// UserComboTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UserPickTest : public UserComboTest, public testing::WithParamInterface<PickCase> {};

TEST_P(UserPickTest, PickingAnEntryClicksAndShowsIt) {
  SetUpCombo(ComboStyle::kSorted);
  GetParam().pick(*combo_);
  // At least one, since a pick may take several steps: two Down arrows select two entries in turn.
  EXPECT_GE(count_.clicks, 1);
  EXPECT_EQ(combo_->SelectedIndex(), GetParam().expected_row);
  EXPECT_EQ(combo_->Text(), combo_->ItemText(GetParam().expected_row));
}

INSTANTIATE_TEST_SUITE_P(Picks, UserPickTest, testing::ValuesIn(kPicks),
                         [](const testing::TestParamInfo<PickCase>& p) { return p.param.how; });

// Were row 0 already current behind the scenes after the fill, the first Down would skip to row 1.
// Comparing with ItemText(0) serves both styles: Efectivo heads the unsorted combo and Débito the
// sorted one.
TEST_F(UserComboTest, FirstDownArrowAfterAFillFromCodePicksTheFirstEntry) {
  for (ComboStyle style : {ComboStyle::kUnsorted, ComboStyle::kSorted}) {
    QtComboBox* combo = new QtComboBox(style, &window_);
    for (const char* text : {"Efectivo", "Tarjeta", "Débito"}) combo->AddItem(text);
    combo->show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->Text(), combo->ItemText(0));
    EXPECT_EQ(combo->SelectedIndex(), 0);
    delete combo;
  }
}

// By default an editable QComboBox completes text inline and adds it as a new entry on Return.
// "Go" begins Gomez, so a completion would show in the text, and an added entry would raise the
// count above 3.
TEST_F(UserComboTest, TypedTextStaysAsTypedWithoutCompletion) {
  SetUpCombo(ComboStyle::kSorted);
  QTest::keyClicks(combo_, "Go");
  EXPECT_EQ(combo_->Text(), "Go");
  QTest::keyClick(combo_, Qt::Key_Return);
  EXPECT_EQ(combo_->Text(), "Go");
  EXPECT_EQ(combo_->Count(), 3);
  EXPECT_EQ(count_.clicks, 0);
}

// The text equals row 1 exactly, and both Return and the loss of focus end the edit. Neither may
// turn the match into a selection.
TEST_F(UserComboTest, TypingAnEntrysTextIsNoPick) {
  SetUpCombo(ComboStyle::kSorted);
  QTest::keyClicks(combo_, "Gomez");
  QTest::keyClick(combo_, Qt::Key_Return);
  other_->setFocus();
  EXPECT_EQ(combo_->Text(), "Gomez");
  EXPECT_EQ(combo_->SelectedIndex(), -1);
  EXPECT_EQ(count_.clicks, 0);
}

TEST_F(UserComboTest, EditingThePickedTextLeavesNoEntrySelected) {
  SetUpCombo(ComboStyle::kSorted);
  QTest::keyClick(combo_, Qt::Key_Down);
  ASSERT_EQ(combo_->SelectedIndex(), 0);
  QTest::keyClick(combo_, Qt::Key_Backspace);
  EXPECT_EQ(combo_->Text(), "Alvare");
  EXPECT_EQ(combo_->SelectedIndex(), -1);
}

TEST_F(UserComboTest, RefusesACharacterTheCodePageCannotHold) {
  SetUpCombo(ComboStyle::kSorted);
  // The code page lacks ń and ł, so those two are dropped while the characters around them stay:
  // six typed, four kept.
  ui_testing::TypeText(combo_, QString::fromUtf8("Ańa łñ"));
  EXPECT_EQ(combo_->Text(), "Aa ñ");
}

struct LockedAttempt {
  const char* what;
  void (*attempt)(QtComboBox&);
};

const LockedAttempt kLockedAttempts[] = {
    {"Down", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_Down); }},
    {"Up", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_Up); }},
    {"PageDown", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_PageDown); }},
    {"AltDown", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_Down, Qt::AltModifier); }},
    {"F4", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_F4); }},
    {"WheelDown", [](QtComboBox& combo) { Wheel(combo, 1); }},
    {"WheelUp", [](QtComboBox& combo) { Wheel(combo, -1); }},
    {"Typing", [](QtComboBox& combo) { QTest::keyClicks(&combo, "Zapata"); }},
    {"Backspace", [](QtComboBox& combo) { QTest::keyClick(&combo, Qt::Key_Backspace); }},
    {"Delete",
     [](QtComboBox& combo) {
       // Home puts the cursor before the first letter; at the end of the text Delete would have
       // nothing to remove, locked or not.
       QTest::keyClick(&combo, Qt::Key_Home);
       QTest::keyClick(&combo, Qt::Key_Delete);
     }},
    {"Paste",
     [](QtComboBox& combo) {
       QApplication::clipboard()->setText("Zapata");
       QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
     }},
    {"ArrowClick",
     [](QtComboBox& combo) {
       // Four pixels in from the right edge, at half height, lies on the arrow button.
       QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(combo.width() - 4, combo.height() / 2));
     }},
    {"ShowPopup", [](QtComboBox& combo) { combo.showPopup(); }},
};

class LockedComboTest : public UserComboTest, public testing::WithParamInterface<LockedAttempt> {};

TEST_P(LockedComboTest, UserCannotChangeItsEntryOrText) {
  SetUpCombo(ComboStyle::kLocked);
  // The middle of three entries leaves room to move both up and down, so a key or wheel turn that
  // got through would show.
  combo_->SetSelectedIndex(1);
  GetParam().attempt(*combo_);
  EXPECT_EQ(combo_->SelectedIndex(), 1);
  EXPECT_EQ(combo_->Text(), "Gomez");
  EXPECT_FALSE(combo_->view()->isVisible());
  EXPECT_EQ(count_.clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Attempts, LockedComboTest, testing::ValuesIn(kLockedAttempts),
                         [](const testing::TestParamInfo<LockedAttempt>& p) { return p.param.what; });

TEST_F(UserComboTest, LockedComboTakesTheFocusAndCodeStillSelects) {
  SetUpCombo(ComboStyle::kLocked);
  EXPECT_TRUE(combo_->focusPolicy() & Qt::TabFocus);
  other_->setFocus();
  // The combo was created before the line edit and so precedes it in the tab order; Shift+Tab goes
  // back to it.
  QTest::keyClick(other_, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(combo_->hasFocus());
  combo_->SetSelectedIndex(2);
  EXPECT_EQ(combo_->Text(), "Zapata");
  // Code may set a text that no entry has, even in the locked style, and its trailing spaces must
  // survive.
  combo_->SetText("12        ");
  EXPECT_EQ(combo_->Text(), "12        ");
}

}  // namespace
