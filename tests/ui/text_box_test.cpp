// Text boxes refuse, typed or pasted, any character that Windows-1252 cannot hold,
// and take no more characters than their maximum length.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>
#include <string>

#include "tests/ui/ui_test_support.h"
#include "ui/text_box.h"

namespace {

using ui::QtTextBox;

struct CharacterCase {
  const char* name;
  const char* character;  // UTF-8
  bool storable;
};

// Both sides of the rule: the euro, Ž and œ are in Windows-1252 though not in Latin-1, so a box
// that took Latin-1 alone would fail here. The emoji is a surrogate pair in UTF-16, which TypeText
// sends as one press.
const CharacterCase kCharacters[] = {
    {"EnyeLower", "ñ", true},  {"EnyeUpper", "Ñ", true}, {"Euro", "€", true},     {"ZCaron", "Ž", true},
    {"OeLigature", "œ", true}, {"Ordinal", "º", true},   {"LStroke", "ł", false}, {"AMacron", "ā", false},
    {"Arrow", "→", false},     {"Emoji", "😀", false},    {"Greek", "λ", false},   {"NAcute", "ń", false},
};

class CharacterTest : public testing::TestWithParam<CharacterCase> {
 protected:
  void SetUp() override {
    // The window is the box's parent and deletes it, so the fixture has no teardown.
    box_ = new QtTextBox(0, &window_);
    ui_testing::ShowActive(window_);
    box_->setFocus();
    box_->SetText("ab");
    // Between the two letters, so that Expected() can tell an insertion from a refusal: ñ gives
    // "añb", ł leaves "ab".
    box_->setCursorPosition(1);
  }
  std::string Expected() const { return GetParam().storable ? std::string("a") + GetParam().character + "b" : "ab"; }

  QWidget window_;
  QtTextBox* box_ = nullptr;
};

TEST_P(CharacterTest, TypedIsTakenOnlyWhenStorable) {
  ui_testing::TypeText(box_, QString::fromUtf8(GetParam().character));
  EXPECT_EQ(box_->Text(), Expected());
}

TEST_P(CharacterTest, PastedTextIsTakenWholeOrRefusedWhole) {
  QApplication::clipboard()->setText(QString::fromUtf8(GetParam().character));
  // Goes through the box's handling of the shortcut; the paste test below calls paste() directly.
  QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box_->Text(), Expected());
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterTest, testing::ValuesIn(kCharacters),
                         [](const testing::TestParamInfo<CharacterCase>& p) { return p.param.name; });

TEST(TextBoxTest, PasteWithOneUnstorableCharacterIsRefusedNotCut) {
  QtTextBox box;
  box.SetText("x");
  // SetText leaves the cursor at 0, so without this the accepted paste would land before the "x".
  box.end(false);
  QApplication::clipboard()->setText(QString::fromUtf8("Pérez → López"));
  box.paste();
  EXPECT_EQ(box.Text(), "x");
  QApplication::clipboard()->setText(QString::fromUtf8("Pérez, López"));
  box.paste();
  EXPECT_EQ(box.Text(), "xPérez, López");
}

TEST(TextBoxTest, TextSetFromAFileShowsFromItsBeginning) {
  QtTextBox box;
  // Far narrower than the text, so a cursor left at the end would scroll its beginning out of
  // view.
  box.resize(40, 20);
  box.SetText("control anual en marzo, traer cartilla");
  EXPECT_EQ(box.cursorPosition(), 0);
}

TEST(TextBoxTest, TypingStopsAtTheMaximumLength) {
  QtTextBox box(10);
  // Fourteen keys for ten places: the last four must leave no trace.
  QTest::keyClicks(&box, "12345678901234");
  EXPECT_EQ(box.Text(), "1234567890");
}

TEST(TextBoxTest, TextComesBackAsSetWithItsSpaces) {
  QtTextBox box;
  box.SetText("  Pérez   ");
  EXPECT_EQ(box.Text(), "  Pérez   ");
  box.SetText("");
  EXPECT_EQ(box.Text(), "");
}

}  // namespace
