// Buttons: long captions wrapped within the designed size, and the keys that press
// a button (only its own, while it has the focus).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>

#include "tests/ui/ui_test_support.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace {

// The rows and columns, inside the frame, where the caption put dark pixels.
struct InkExtent {
  int top = -1;
  int bottom = -1;
  int left = -1;
  int right = -1;
  int height() const { return bottom - top + 1; }
};

InkExtent CaptionInk(QWidget& button) {
  const QImage image = button.grab().toImage();
  const QRect inside = image.rect().adjusted(4, 4, -4, -4);
  InkExtent ink;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(image.pixel(x, y)) >= 110) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST(ButtonTest, LongCaptionWrapsOntoMoreLinesInsteadOfBeingCut) {
  SKIP_UNLESS_UNSCALED();
  ui::BuiltWindow window(ui::ClientesDesign());
  window.show();
  const InkExtent one_line = CaptionInk(window.Button("cmdAltas"));  // "Dar de alta", same size
  const InkExtent wrapped = CaptionInk(window.Button("cmdModificar"));
  ASSERT_GE(one_line.top, 0);
  ASSERT_GE(wrapped.top, 0);
  EXPECT_GT(wrapped.height(), one_line.height() * 3 / 2);
  // Not cut at the sides: the ink stops short of the frame.
  const int inside_right = window.Button("cmdModificar").width() - 5;
  EXPECT_GT(wrapped.left, 4);
  EXPECT_LT(wrapped.right, inside_right);
}

class ButtonKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<ui::BuiltWindow>(ui::ProveedoresDesign());
    window_->Button("cmdAltas").SetClickHandler(altas_.Handler());
    window_->Button("cmdVerlista").SetClickHandler(verlista_.Handler());
    ui_testing::ShowActive(*window_);
  }

  std::unique_ptr<ui::BuiltWindow> window_;
  ui_testing::ClickCount altas_;
  ui_testing::ClickCount verlista_;
};

TEST_F(ButtonKeysTest, FocusedButtonAnswersEnterAndSpace) {
  window_->Button("cmdAltas").setFocus();
  QTest::keyClick(&window_->Button("cmdAltas"), Qt::Key_Return);
  QTest::keyClick(&window_->Button("cmdAltas"), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(&window_->Button("cmdAltas"), Qt::Key_Space);
  EXPECT_EQ(altas_.clicks, 3);
  EXPECT_EQ(verlista_.clicks, 0);
}

// A key held down comes as one press, then a release and a press again for each repeat
// of the keyboard (marked as repeats), then the last release: the button is pressed
// once, not once for each repeat.
TEST_F(ButtonKeysTest, AKeyHeldDownPressesTheButtonOnce) {
  struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  } const cases[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
      {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
      {"Space", Qt::Key_Space, Qt::NoModifier, " "},
  };
  ui::QtButton& button = window_->Button("cmdAltas");
  for (const auto& c : cases) {
    altas_.clicks = 0;
    button.setFocus();
    auto send = [&](QEvent::Type type, bool repeat) {
      QKeyEvent event(type, c.key, c.modifiers, c.text, repeat);
      QApplication::sendEvent(&button, &event);
    };
    send(QEvent::KeyPress, false);
    for (int repeat = 0; repeat < 5; ++repeat) {
      send(QEvent::KeyRelease, true);
      send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(altas_.clicks, 1) << c.what;
  }
  EXPECT_EQ(verlista_.clicks, 0);
}

TEST_F(ButtonKeysTest, EnterAndEscapeInATextBoxPressNoButton) {
  QLineEdit& code = window_->TextBox("Text1", 0);
  code.setFocus();
  QTest::keyClick(&code, Qt::Key_Return);
  QTest::keyClick(&code, Qt::Key_Escape);
  EXPECT_EQ(altas_.clicks, 0);
  EXPECT_EQ(verlista_.clicks, 0);
}

}  // namespace
