/*
 * Loads Qt's own translation for Spanish and installs it.
 */
#include "ui/spanish_translation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool InstallQtSpanishTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  const bool loaded = translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (!loaded || !QCoreApplication::installTranslator(translator)) {
    // The application is already its parent, so without this a failed attempt would keep the
    // translator until exit.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace ui
