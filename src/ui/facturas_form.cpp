/*
 * Joins the invoices window's controls to its logic. The constructor builds the window, collects
 * pointers to the controls by name, creates the logic with them and only then attaches the
 * handlers, which call into it. Load comes afterwards, as a separate step, to start the logic's
 * own loading.
 */
#include "ui/facturas_form.h"

#include "ui/handler_input.h"
#include "ui/window_designs.h"

namespace ui {

// The base is built first, so make_printer receives a window that already has its controls. It
// must hold a function, since calling an empty std::function throws.
FacturasForm::FacturasForm(store::Store& data_store, controls::MessageBox& messages, const FacturasPlace& place)
    : OpenedWindow(FacturasDesign()), printer_(place.make_printer(this)), save_dialog_(this) {
  // Closing the window deletes it, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  invoices::FacturasControls c;
  c.txtBuscar = &TextBox("txtBuscar");
  c.lstFacturas = &Table("lstFacturas");
  c.lstLineas = &Table("lstLineas");
  c.lblLineas = &Label("lblLineas");
  c.cmbPapel = &ComboBox("cmbPapel");
  c.txtFecha = &TextBox("txtFecha");
  c.lstCierre = &Table("lstCierre");
  c.lblCierre = &Label("lblCierre");
  c.txtDias = &TextBox("txtDias");
  c.lstVencimientos = &Table("lstVencimientos");
  c.lblVencimientos = &Label("lblVencimientos");
  c.lstSinFecha = &Table("lstSinFecha");
  c.txtDesde = &TextBox("txtDesde");
  c.txtHasta = &TextBox("txtHasta");
  c.messages = &messages;
  c.printer = printer_.get();
  c.save_dialog = &save_dialog_;
  // The folder is dereferenced here and must not be null. The store, message box and folder are
  // used by reference or pointer and belong to the caller.
  logic_ = std::make_unique<invoices::frmFacturas>(c, data_store, *place.folder, place.folder_name, place.today,
                                                   place.reminders);

  // The handlers capture this plain pointer, which is valid only as long as logic_ holds the
  // object.
  invoices::frmFacturas* w = logic_.get();
  // The search works on what the listing read and waits on nothing: it runs as the user
  // types, every key taken.
  TextBox("txtBuscar").SetChangeHandler([w] { w->txtBuscar_Change(); });
  Table("lstFacturas").SetClickHandler([w] { w->lstFacturas_Click(); });
  Button("cmdActualizar").SetClickHandler([w] { w->cmdActualizar_Click(); });
  Button("cmdImprimir").SetClickHandler([w] { w->cmdImprimir_Click(); });
  Button("cmdGuardarPdf").SetClickHandler([w] { w->cmdGuardarPdf_Click(); });
  Button("cmdCierre").SetClickHandler([w] { w->cmdCierre_Click(); });
  Button("cmdImprimirCierre").SetClickHandler([w] { w->cmdImprimirCierre_Click(); });
  Button("cmdPdfCierre").SetClickHandler([w] { w->cmdPdfCierre_Click(); });
  Button("cmdVencimientos").SetClickHandler([w] { w->cmdVencimientos_Click(); });
  Button("cmdImprimirVencimientos").SetClickHandler([w] { w->cmdImprimirVencimientos_Click(); });
  Button("cmdPdfVencimientos").SetClickHandler([w] { w->cmdPdfVencimientos_Click(); });
  Button("cmdExportar").SetClickHandler([w] { w->cmdExportar_Click(); });
}

// The logic goes first: it points into the controls that the base class deletes.
FacturasForm::~FacturasForm() { logic_.reset(); }

void FacturasForm::Load() {
  RunHandler([this] { logic_->Form_Load(); });
}

}  // namespace ui
