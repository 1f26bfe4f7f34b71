/*
 * Joins a catalog's window to its logic. The constructor gives the logic pointers to the form's
 * controls and routes their clicks to it. Load then runs the logic's own loading step, which the
 * constructor does not do.
 */
#include "ui/catalog_form.h"

#include "ui/handler_input.h"

namespace ui {

CatalogForm::CatalogForm(const catalogs::CatalogSettings& settings, const WindowDesign& design,
                         store::Store& data_store, controls::MessageBox& messages)
    : OpenedWindow(design) {
  // Closing the window deletes the form, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);

  catalogs::CatalogControls c;
  c.List1 = &ListBox("List1");
  // One box per field of the layout, in the same order: box 0 holds the first field.
  for (size_t i = 0; i < settings.layout->fields.size(); ++i) c.Text1.push_back(&TextBox("Text1", static_cast<int>(i)));
  c.messages = &messages;
  logic_ = std::make_unique<catalogs::CatalogWindow>(settings, c, data_store);

  // The click handlers keep this bare pointer, which stays good until the destructor resets
  // logic_.
  catalogs::CatalogWindow* w = logic_.get();
  ListBox("List1").SetClickHandler([w] { w->List1_Click(); });
  Button("cmdVerlista").SetClickHandler([w] { w->cmdVerlista_Click(); });
  Button("cmdAltas").SetClickHandler([w] { w->cmdAltas_Click(); });
  Button("cmdModificar").SetClickHandler([w] { w->cmdModificar_Click(); });
  Button("cmdBajas").SetClickHandler([w] { w->cmdBajas_Click(); });
  Button("cmdLimpiar").SetClickHandler([w] { w->cmdLimpiar_Click(); });
  if (settings.stock_check) Button("cmdStock").SetClickHandler([w] { w->cmdStock_Click(); });
}

// The logic goes first: it points into the controls that the base class deletes.
CatalogForm::~CatalogForm() { logic_.reset(); }

void CatalogForm::Load() {
  RunHandler([this] { logic_->Form_Load(); });
}

}  // namespace ui
