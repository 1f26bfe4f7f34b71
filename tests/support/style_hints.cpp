// Prints, as JSON, how Qt tells a double click from two clicks for a program on this
// display: the interval and the distance of QStyleHints on the platform that
// QT_QPA_PLATFORM names (xcb on the tests' Xvfb), as the platform plugin and theme give
// them there. The Python driver asks once a session, so that no click of its own is
// taken for the second half of a double click.
//
//   style_hints    {"platform": "xcb", "mouse_double_click_interval": 400,
//                   "mouse_double_click_distance": 5}
// The interval in milliseconds, the distance in logical pixels. The Windows program's
// counterpart is tests/windows/style_hints.cpp.

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStyleHints>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStyleHints* hints = QGuiApplication::styleHints();
  const QJsonObject facts{{"platform", QGuiApplication::platformName()},
                          {"mouse_double_click_interval", hints->mouseDoubleClickInterval()},
                          {"mouse_double_click_distance", hints->mouseDoubleClickDistance()}};
  std::fputs(QJsonDocument(facts).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputs("\n", stdout);
  return 0;
}
