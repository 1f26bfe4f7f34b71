#pragma once

class QWidget;

namespace ui {

// Brings a window back from the task bar if minimised, raises it and gives it the focus,
// leaving its contents and its size as they are.
void BringToFront(QWidget& window);

}  // namespace ui
