#pragma once

#include <functional>
#include <string>

#include "controls/controls.h"
#include "sales/frm_ventas.h"
#include "store/store.h"
#include "ui/window_builder.h"

namespace ui {

// The sales window on the screen: built from its design, every click wired to the
// window logic's handler.
class VentasForm : public BuiltWindow {
  Q_OBJECT

 public:
  VentasForm(store::Store& data_store, controls::MessageBox& messages, sales::WindowOpener* opener,
             std::function<std::string()> today);

  // The window's load: run once, when it first opens.
  void Load();
  sales::frmVentas& logic() { return logic_; }

 private:
  sales::VentasControls Controls(controls::MessageBox& messages);

  sales::frmVentas logic_;
};

}  // namespace ui
