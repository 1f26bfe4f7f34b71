// The main of every test program that drives real Qt widgets without a screen, in the
// style and font the program itself sets at start-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "support/qt_test_main.h"
#include "ui/application_font.h"
#include "ui/application_style.h"

namespace {

ui::ApplicationFont start_up_font;

QtMessageHandler default_handler = nullptr;

// The offscreen platform warns, for every window brought forward, that it cannot raise
// windows; that says nothing about the program.
void LeaveOutRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support raise()")) return;
  default_handler(type, context, message);
}

}  // namespace

const ui::ApplicationFont& testing_support::StartUpFont() { return start_up_font; }

int main(int argc, char** argv) {
#ifndef _WIN32
  // CTest sets the platform too, but a program run by hand or asked for its tests may not have it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  // On Windows the tests measure in the program's own platform plugin, the only one its
  // folder has. (Wine does not hand a Windows program the QT_ variables of its
  // environment, so none could choose another there.)
  default_handler = qInstallMessageHandler(LeaveOutRaiseWarning);
  QApplication app(argc, argv);
  ui::UseApplicationStyle();
  start_up_font = ui::UseApplicationFont();
  if (start_up_font.source == ui::FontSource::kNone) {
    std::fprintf(stderr, "%s\n", ui::MissingFontsMessage().c_str());
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
