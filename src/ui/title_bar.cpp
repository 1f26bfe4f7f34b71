#include "ui/title_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ui {
namespace {

TitleBar ReadDesktopTitleBar() {
  TitleBar bar;
  // Qt files the platform theme's title-bar font under this class name.
  bar.font = QApplication::font("QMdiSubWindowTitleBar");
#ifdef _WIN32
  // A dialog's frame shows its close button only, but Windows 10 and 11 draw caption
  // buttons wider than SM_CXSIZE says: the room of three is kept. The metrics are in
  // device pixels.
  const QScreen* screen = QApplication::primaryScreen();
  const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
  bar.buttons = qRound(3 * GetSystemMetrics(SM_CXSIZE) / ratio);
#else
  bar.font.setBold(true);
  bar.buttons = 4 * (QFontMetrics(bar.font).height() + 8);
#endif
  bar.padding = 2 * QFontMetrics(bar.font).height();
  return bar;
}

}  // namespace

const TitleBar& DesktopTitleBar() {
  static const TitleBar bar = ReadDesktopTitleBar();
  return bar;
}

int WidthForTitle(const QString& title, const TitleBar& bar) {
  return QFontMetrics(bar.font).horizontalAdvance(title) + bar.buttons + bar.padding;
}

}  // namespace ui
