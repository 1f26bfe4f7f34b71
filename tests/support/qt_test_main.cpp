// The main of test programs that drive real Qt widgets without a screen, in the font
// the program itself sets at start-up. The offscreen platform's warning that it cannot
// raise windows (printed for each window opened) is left out.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "ui/application_font.h"

namespace {

QtMessageHandler default_handler = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support raise()")) return;
  default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  // CTest sets the platform too, but listing the tests at build time runs the program without it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  default_handler = qInstallMessageHandler(Filter);
  QApplication app(argc, argv);
  if (!ui::UseApplicationFont()) std::fputs(ui::MissingFontsWarning().c_str(), stderr);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
