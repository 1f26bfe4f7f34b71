// Start-up: the data folder is taken first (or the program that has it is brought
// forward); then the sales window opens alone and loads; the program ends when its last
// window is closed.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/data_store.h"
#include "app/folder_copies.h"
#include "app/folder_start.h"
#include "app/hand_over.h"
#include "messages/program_texts.h"
#include "storage/file_system.h"
#include "storage/folder_guard.h"
#include "storage/today.h"
#include "ui/application_font.h"
#include "ui/application_style.h"
#include "ui/bring_to_front.h"
#include "ui/form_opener.h"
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
    std::fputs(messages::kNoDisplay, stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quelvaro"));
  ui::InstallQtSpanishTranslation(app);
  QApplication::setWindowIcon(ui::ProgramIcon());
  // Before any window is built: every widget takes the application's style and font when made.
  ui::UseApplicationStyle();
  const ui::ApplicationFont font = ui::UseApplicationFont();

  storage::FileSystem& fs = storage::RealFileSystem();
  ui::QtMessageBox messages;
  // Held until the process ends, before any window is built or any data file touched.
  storage::FolderGuard guard(fs);
  const app::ThisStart me = app::DescribeThisStart();
  if (std::optional<int> exit_code = app::SettleFolder(guard, me, messages)) return *exit_code;
  // Said once, where the user sees it: a window program on Windows has no error output.
  if (font.source == ui::FontSource::kNone) {
    messages.Show(ui::MissingFontsMessage(), controls::kApplicationTitle, controls::MessageButtons::kOk);
  }

  // The folder's data files, or the server that the folder names.
  bool folder_files = false;
  std::unique_ptr<store::Store> data = app::OpenDataStore(fs, messages, &folder_files);
  if (!data) return 1;
  // The folder's copies, made by themselves: at a start whose last copy is old, and at the end.
  app::FolderCopies copies(fs, folder_files && guard.held(), messages);
  data = copies.Watch(std::move(data));
  ui::FormOpener windows(*data, messages);
  ui::VentasForm ventas(*data, messages, &windows, [] { return storage::TodayText(); });
  // A second start on this folder brings forward the sales window, or, once that one is
  // closed, another window still open.
  app::HandOverServer hand_over([&ventas, &windows] {
    QWidget* window = ventas.isVisible() ? static_cast<QWidget*>(&ventas) : windows.AnyOpen();
    if (window) ui::BringToFront(*window);
    return window != nullptr;
  });
  if (guard.held()) hand_over.Listen(me.hand_over_name);
  ventas.show();
  // The load runs once the window stands on the screen, so its messages come over it.
  QTimer::singleShot(0, &ventas, [&ventas, &copies] {
    ventas.Load();
    copies.AfterLoad();
  });
  return copies.AtClose(app.exec());
}
