#include "ui/ventas_form.h"

#include "ui/window_designs.h"

namespace ui {

VentasForm::VentasForm(store::Store& data_store, controls::MessageBox& messages, sales::CatalogOpener* opener,
                       std::function<std::string()> today)
    : BuiltWindow(VentasDesign()), logic_(Controls(messages), data_store, opener, std::move(today)) {
  button("cmdRefresh").SetClickHandler([this] { logic_.cmdRefresh_Click(); });
  button("cmdCalcularcosto").SetClickHandler([this] { logic_.cmdCalcularcosto_Click(); });
  button("cmdVender").SetClickHandler([this] { logic_.cmdVender_Click(); });
  button("cmdFormularioClientes").SetClickHandler([this] { logic_.cmdFormularioClientes_Click(); });
  button("cmdFormularioProd").SetClickHandler([this] { logic_.cmdFormularioProd_Click(); });
  button("cmdProveedores").SetClickHandler([this] { logic_.cmdProveedores_Click(); });
  comboBox("cmbClientes").SetClickHandler([this] { logic_.cmbClientes_Click(); });
}

sales::VentasControls VentasForm::Controls(controls::MessageBox& messages) {
  sales::VentasControls c{};
  c.lblNumfactura = &label("lblNumfactura");
  c.lblFecha = &label("lblFecha");
  c.cmbClientes = &comboBox("cmbClientes");
  c.cmbCodigoCliente = &comboBox("cmbCodigoCliente");
  c.cmbFormapago = &comboBox("cmbFormapago");
  for (int i = 0; i < sales::kLines; ++i) {
    c.txtCantidad[i] = &textBox("txtCantidad", i);
    c.cmbProductos[i] = &comboBox("cmbProductos", i);
    c.lblUnitario[i] = &label("lblUnitario", i);
    c.lblSubtotal[i] = &label("lblSubtotal", i);
  }
  c.listaProductos = &sharedList(kProductListName);
  c.lblTotal = &label("lblTotal");
  c.messages = &messages;
  return c;
}

}  // namespace ui
