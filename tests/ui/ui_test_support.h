#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "support/window_designs.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"
#include "ui/window_registry.h"

namespace ui_testing {

using DesignFunction = const ui::WindowDesign& (*)();

// The program's designs of its windows: the sales window's and those of the window
// registry (ui/window_registry.h), each held in the tests to the tests' own copy
// (support/window_designs.h).
inline std::vector<DesignFunction> AllDesigns() {
  std::vector<DesignFunction> designs = {ui::VentasDesign};
  for (const ui::RegisteredWindow& window : ui::Windows()) designs.push_back(window.design);
  return designs;
}
// Those of the catalogs.
inline std::vector<DesignFunction> CatalogDesigns() {
  std::vector<DesignFunction> designs;
  for (const ui::RegisteredWindow& window : ui::Windows()) {
    if (window.catalog) designs.push_back(window.design);
  }
  return designs;
}

// The tests' own copy of the design of this window.
inline const testing_support::WindowDesign& DesignOf(DesignFunction window) {
  return testing_support::DesignOf(window().name);
}

// For test names: "frmClientes".
inline std::string DesignName(const testing::TestParamInfo<DesignFunction>& info) { return info.param().name; }

// A design's place and size in logical pixels.
inline QRect Pixels(const testing_support::DesignedControl& c) {
  const int t = testing_support::kTwipsPerPixel;
  return QRect(c.left / t, c.top / t, c.width / t, c.height / t);
}

// Shows a window and waits until it is the active one, so that keys reach it.
inline void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The design name of the control that holds the focus (a combo box's inner line
// counts as the combo box), or "" when none of the window's controls has it.
inline std::string FocusedControlName(const ui::BuiltWindow& window) {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (w->parentWidget() == &window) return w->objectName().toStdString();
  }
  return {};
}

// Types a text as key presses that carry it, one character at a time (a character
// outside the Basic Multilingual Plane is one press, as a keyboard sends it). QTest's
// own keyClicks knows only ASCII.
inline void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
    i += length - 1;
  }
}

// Pictures grabbed from widgets come in device pixels; tests that read them at
// logical coordinates run unscaled (QT_SCALE_FACTOR unset or 1).
#define SKIP_UNLESS_UNSCALED()                                                      \
  do {                                                                              \
    if (qApp->devicePixelRatio() != 1.0) GTEST_SKIP() << "reads pixels at scale 1"; \
  } while (false)

// Counts the calls of a click handler.
struct ClickCount {
  int clicks = 0;
  auto Handler() {
    return [this] { ++clicks; };
  }
};

}  // namespace ui_testing
