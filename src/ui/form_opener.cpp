/*
 * Opens registered windows on demand and tracks each by its registered name through a pointer that
 * turns null when the window is deleted. Show reuses or builds a window, Open only looks one up,
 * and AnyOpen goes through the registry by way of Open.
 */
#include "ui/form_opener.h"

#include <QDir>

#include "storage/today.h"
#include "ui/bring_to_front.h"
#include "ui/qt_printer.h"

namespace ui {

FormOpener::FormOpener(store::Store& data, controls::MessageBox& messages)
    : FormOpener(data, messages,
                 FacturasPlace{&storage::RealFileSystem(), QDir::toNativeSeparators(QDir::currentPath()).toStdString(),
                               [] { return storage::TodayText(); }, nullptr,
                               [](QWidget* window) -> std::unique_ptr<controls::Printer> {
                                 return std::make_unique<QtPrinter>(window);
                               }}) {}

FormOpener::FormOpener(store::Store& data, controls::MessageBox& messages, FacturasPlace place)
    : data_(data), messages_(messages), place_(std::move(place)) {
  // A place that brings no reminders shares this opener's own, so they outlast each single window.
  if (!place_.reminders) place_.reminders = &reminders_;
}

FormOpener::~FormOpener() {
  // Entries of windows already gone hold null, which delete ignores.
  for (auto& [name, window] : open_) delete window.data();
}

void FormOpener::Show(std::string_view window_name) {
  const RegisteredWindow& registered = WindowNamed(window_name);
  // The first show of a name adds a null entry here, which is then filled below.
  QPointer<OpenedWindow>& window = open_[std::string(registered.name())];
  if (window) {
    // Contents as they are; only brought back from the task bar and to the front.
    BringToFront(*window);
    return;
  }
  window = NewWindow(registered, WindowPlace{data_, messages_, place_});
  // Its load runs before it shows, as the window opens with its list in place.
  window->Load();
  window->show();
  BringToFront(*window);
}

OpenedWindow* FormOpener::Open(std::string_view window_name) const {
  const auto found = open_.find(window_name);
  // Null both for a name never shown and for a window since deleted.
  return found == open_.end() ? nullptr : found->second.data();
}

QWidget* FormOpener::AnyOpen() const {
  for (const RegisteredWindow& registered : Windows()) {
    OpenedWindow* window = Open(registered.name());
    if (window && window->isVisible()) return window;
  }
  return nullptr;
}

}  // namespace ui
