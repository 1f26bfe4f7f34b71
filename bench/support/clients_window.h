#pragma once
// The real clients window (offscreen) on a store, pressed as the user presses it.

#include <QCoreApplication>
#include <memory>

#include "store/store.h"
#include "ui/window_registry.h"

namespace bench_support {

// The user who answers every question Yes; a message counts, so that a benchmark can
// tell one that went wrong.
class AnswersYes : public controls::MessageBox {
 public:
  controls::MessageAnswer Show(const std::string&, const std::string&, controls::MessageButtons buttons) override {
    if (buttons == controls::MessageButtons::kYesNo) return controls::MessageAnswer::kYes;
    ++told;
    return controls::MessageAnswer::kOk;
  }
  int told = 0;
};

struct ClientsWindow {
  explicit ClientsWindow(store::Store& data) : form(ui::NewCatalogForm("frmClientes", data, messages)) {
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
  }
  // A click as the user makes it, and the window brought up to date on the screen.
  void Press(const char* button) {
    form->Button(button).click();
    QCoreApplication::processEvents();
  }

  AnswersYes messages;
  std::unique_ptr<ui::CatalogForm> form;
};

}  // namespace bench_support
