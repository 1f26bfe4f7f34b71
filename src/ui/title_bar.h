#pragma once
// The title bar that the desktop draws over a window, which the window itself does not
// see: a message box sized only for its text and buttons cuts its own title there.

#include <QFont>
#include <QString>

namespace ui {

struct TitleBar {
  QFont font;       // the title's font
  int buttons = 0;  // logical pixels that the frame's icon and buttons take beside the title
  int padding = 0;  // logical pixels around the title
};

// This desktop's title bar, read once, on the first call: on Windows the caption font and
// caption buttons of the system's metrics; elsewhere the window manager's own is unknown
// to Qt, so the theme's title-bar font (or the system font), bold, beside the icon and
// three buttons of openbox's default theme, each as wide as the bar is high.
const TitleBar& DesktopTitleBar();

// The narrowest window whose title bar shows this title whole.
int WidthForTitle(const QString& title, const TitleBar& bar);

}  // namespace ui
