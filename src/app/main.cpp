// Start-up: the sales window opens alone and loads; the program ends when its last
// window is closed.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "storage/file_system.h"
#include "storage/today.h"
#include "ui/catalog_windows.h"
#include "ui/message_box.h"
#include "ui/spanish_translation.h"
#include "ui/ventas_form.h"
#include "ui/window_icons.h"

namespace {

bool HasDisplay() {
#ifdef _WIN32
  return true;  // Windows always has its desktop
#else
  // A platform chosen by hand (offscreen, for instance) needs no display server.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fputs(
        "No hay pantalla gráfica (DISPLAY está vacío): abra el programa desde el escritorio, o sin pantalla "
        "con xvfb-run -a quelvaro.\n",
        stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quelvaro"));
  ui::InstallQtSpanishTranslation(app);
  QApplication::setWindowIcon(ui::ProgramIcon());

  storage::FileSystem& fs = storage::RealFileSystem();
  ui::QtMessageBox messages;
  ui::CatalogWindows catalogs(fs, messages);
  ui::VentasForm ventas(fs, messages, &catalogs, [] { return storage::TodayText(); });
  ventas.show();
  // The load runs once the window stands on the screen, so its messages come over it.
  QTimer::singleShot(0, &ventas, [&ventas] { ventas.Load(); });
  return app.exec();
}
