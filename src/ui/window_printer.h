#pragma once

#include <QWidget>
#include <memory>

#include "controls/printer.h"

namespace ui {

// The printer of a window that prints: its print dialog, its dialog for a file to save
// and its PDFs stand over `window`.
std::unique_ptr<controls::Printer> MakeWindowPrinter(QWidget* window);

}  // namespace ui
