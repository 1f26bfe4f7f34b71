#pragma once
// The windows' own pictures, 32x32 and 16x16 in the 16 classic VGA colours, compiled
// into the program from XPM source.

#include <QIcon>

#include "ui/window_design.h"

namespace ui {

QIcon IconFor(WindowIcon icon);

// The program's own icon, the products window's picture; set it on the application
// (QApplication::setWindowIcon) at start-up.
QIcon ProgramIcon();

}  // namespace ui
