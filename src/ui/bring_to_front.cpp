/*
 * Restores, raises and activates a window, clearing only the minimised flag so a maximised one
 * stays maximised.
 */
#include "ui/bring_to_front.h"

#include <QWidget>

namespace ui {

void BringToFront(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

}  // namespace ui
