#pragma once

#include <QCoreApplication>

namespace ui {

// Installs Qt's own Spanish strings (qtbase_es.qm: the line edits' context menus,
// the standard dialogs) on the application, for Spanish as spoken in Spain whatever
// the system's locale. Returns false, and changes nothing, when the translation is
// not installed on this machine.
bool InstallQtSpanishTranslation(QCoreApplication& app);

}  // namespace ui
