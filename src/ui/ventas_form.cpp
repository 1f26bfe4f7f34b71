/*
 * Joins the sales window's widgets to its logic. The base class builds the widgets from the
 * design, Controls() gathers pointers to them for the logic, and the constructor then routes
 * clicks to the logic's methods.
 */
#include "ui/ventas_form.h"

#include "ui/handler_input.h"
#include "ui/window_designs.h"

namespace ui {

// The base is complete before logic_ is initialised, which Controls() needs because it looks
// widgets up by name. On destruction logic_ goes first, before the base deletes those widgets.
VentasForm::VentasForm(store::Store& data_store, controls::MessageBox& messages, sales::WindowOpener* opener,
                       std::function<std::string()> today)
    : BuiltWindow(VentasDesign()), logic_(Controls(messages), data_store, opener, std::move(today)) {
  Button("cmdRefresh").SetClickHandler([this] { logic_.cmdRefresh_Click(); });
  Button("cmdCalcularcosto").SetClickHandler([this] { logic_.cmdCalcularcosto_Click(); });
  Button("cmdVender").SetClickHandler([this] { logic_.cmdVender_Click(); });
  Button("cmdFormularioClientes").SetClickHandler([this] { logic_.cmdFormularioClientes_Click(); });
  Button("cmdFormularioProd").SetClickHandler([this] { logic_.cmdFormularioProd_Click(); });
  Button("cmdProveedores").SetClickHandler([this] { logic_.cmdProveedores_Click(); });
  Button("cmdFacturas").SetClickHandler([this] { logic_.cmdFacturas_Click(); });
  ComboBox("cmbClientes").SetClickHandler([this] { logic_.cmbClientes_Click(); });
}

void VentasForm::Load() {
  RunHandler([this] { logic_.Form_Load(); });
}

sales::VentasControls VentasForm::Controls(controls::MessageBox& messages) {
  sales::VentasControls c{};
  c.lblNumfactura = &Label("lblNumfactura");
  c.lblFecha = &Label("lblFecha");
  c.cmbClientes = &ComboBox("cmbClientes");
  c.cmbCodigoCliente = &ComboBox("cmbCodigoCliente");
  c.cmbFormapago = &ComboBox("cmbFormapago");
  // The design creates its invoice lines with the same sales::kLines, so each index finds its
  // widgets; a name missing there would throw from the lookup.
  for (int i = 0; i < sales::kLines; ++i) {
    c.txtCantidad[i] = &TextBox("txtCantidad", i);
    c.cmbProductos[i] = &ComboBox("cmbProductos", i);
    c.lblUnitario[i] = &Label("lblUnitario", i);
    c.lblSubtotal[i] = &Label("lblSubtotal", i);
  }
  // Every cmbProductos combo shows this one list, so filling it once serves all the invoice lines.
  c.listaProductos = &SharedList(kProductListName);
  c.lblTotal = &Label("lblTotal");
  c.messages = &messages;
  return c;
}

}  // namespace ui
