#pragma once

#include <memory>

#include "catalogs/catalog_window.h"
#include "controls/controls.h"
#include "store/store.h"
#include "ui/window_builder.h"
#include "ui/window_design.h"

namespace ui {

// A catalog window on the screen: built from its design, its list and text boxes
// handed to the catalog's logic, and every click wired to its handler. Top-level and
// deleted when closed.
class CatalogForm : public OpenedWindow {
  Q_OBJECT

 public:
  // The design must hold List1, Text1(0) to Text1(n) for the record's n + 1 fields, the
  // five buttons, and cmdStock where the catalog has a stock check; std::out_of_range
  // otherwise.
  CatalogForm(const catalogs::CatalogSettings& settings, const WindowDesign& design, store::Store& data_store,
              controls::MessageBox& messages);
  ~CatalogForm() override;

  // The window's load: lists the file. Run once, before the window is first shown.
  void Load() override;

  const catalogs::CatalogSettings& settings() const { return logic_->settings(); }

 private:
  std::unique_ptr<catalogs::CatalogWindow> logic_;
};

}  // namespace ui
