#include <string>

#include "sales/frm_ventas.h"
#include "ui/window_designs.h"

namespace ui {
namespace {

using sales::kLines;

// Line i of the invoice stands 3720 + 360 * i twips from the top.
int LineTop(int i) { return 3720 + 360 * i; }

std::string ForPeople(const char* what, int i) { return std::string(what) + ", línea " + std::to_string(i + 1); }

WindowDesign Build() {
  WindowDesign w;
  w.name = "frmVentas";
  w.caption = "Ventas";
  w.client_width = 9210;
  w.client_height = 9195;
  w.border = BorderKind::kSizable;
  w.icon = WindowIcon::kVentas;

  w.controls = {
      ButtonRow("cmdFormularioProd", "Productos", 600, 480, 1575, 255),
      ButtonRow("cmdFormularioClientes", "Clientes", 2400, 480, 1575, 255),
      ButtonRow("cmdProveedores", "Proveedores", 4200, 480, 1335, 255),
      ButtonRow("cmdRefresh", "Actualizar", 6360, 480, 1575, 375),
      LabelRow("Label2", "Factura Nº:", 480, 1200, 855, 375),
      LabelRow("lblNumfactura", "1", 1560, 1200, 615, 375),
      LabelRow("lblFecha", "", 5880, 1200, 1695, 375),
      LabelRow("Label1", "Cliente:", 600, 2160, 615, 255),
      ComboBoxRow("cmbClientes", "Cliente", ComboStyle::kSorted, 1800, 2160, 1815, 315),
      ComboBoxRow("cmbCodigoCliente", "Código de cliente", ComboStyle::kLocked, 5760, 2160, 1695, 315),
      LabelRow("Label3", "Forma de pago:", 480, 2760, 1215, 255),
      ComboBoxRow("cmbFormapago", "Forma de pago", ComboStyle::kUnsorted, 1800, 2760, 1815, 315),
      LabelRow("Label4", "Cantidad", 480, 3240, 735, 255),
      LabelRow("Label5", "Detalle", 1440, 3240, 2415, 255),
      LabelRow("Label6", "Precio unit.", 5400, 3240, 855, 375),
      LabelRow("Label7", "Subtotal", 6480, 3240, 1215, 255),
  };
  for (int i = 0; i < kLines; ++i) {
    w.controls.push_back(
        TextBoxRow(IndexedName("txtCantidad", i), ForPeople("Cantidad", i), 480, LineTop(i), 735, 285));
    w.controls.push_back(ComboBoxRow(IndexedName("cmbProductos", i), ForPeople("Detalle", i), ComboStyle::kSorted, 1440,
                                     LineTop(i), 3735, 315, kProductListName));
    w.controls.push_back(LabelRow(IndexedName("lblUnitario", i), "", 5400, LineTop(i), 855, 255));
    w.controls.push_back(LabelRow(IndexedName("lblSubtotal", i), "", 6480, LineTop(i), 1095, 255));
  }
  w.controls.push_back(LabelRow("Label8", "Total", 5520, 7560, 495, 255));
  w.controls.push_back(LabelRow("lblTotal", "", 6480, 7560, 1215, 255));
  w.controls.push_back(ButtonRow("cmdCalcularcosto", "Calcular costo", 2880, 8160, 1695, 495));
  w.controls.push_back(ButtonRow("cmdVender", "Efectuar venta", 4800, 8160, 1695, 495));
  // The invoices window: the one control beyond the sales window's own design, in the
  // free space beside "Efectuar venta" and after it in the tab order.
  w.controls.push_back(ButtonRow("cmdFacturas", "Facturas", 6720, 8160, 1695, 495));

  w.lines = {
      {"Line1", 360, 960, 7800, 960},     // top edge of the frame
      {"Line2", 360, 960, 360, 7920},     // left edge
      {"Line3", 7800, 960, 7800, 7920},   // right edge
      {"Line4", 360, 1800, 7800, 1800},   // under the invoice number and date
      {"Line5", 360, 2640, 7800, 2640},   // under the client
      {"Line6", 360, 3120, 7800, 3120},   // above the column headings
      {"Line10", 360, 3600, 7800, 3600},  // under the column headings
      {"Line12", 360, 7440, 7800, 7440},  // above the total
      {"Line11", 360, 7920, 7800, 7920},  // bottom edge
      {"Line7", 1320, 3120, 1320, 7440},  // between quantity and product
      {"Line9", 5280, 3120, 5280, 7920},  // between product and unit price
      {"Line8", 6360, 3120, 6360, 7920},  // between unit price and subtotal
  };

  w.tab_order = {"cmbClientes",       "cmdCalcularcosto",      "cmbFormapago",   "txtCantidad(0)",
                 "cmdFormularioProd", "cmdFormularioClientes", "cmbProductos(0)"};
  for (int i = 1; i <= 5; ++i) w.tab_order.push_back(IndexedName("txtCantidad", i));
  for (int i = 1; i <= 5; ++i) w.tab_order.push_back(IndexedName("cmbProductos", i));
  for (int i = 6; i <= 9; ++i) {
    w.tab_order.push_back(IndexedName("cmbProductos", i));
    w.tab_order.push_back(IndexedName("txtCantidad", i));
  }
  for (const char* last : {"cmdVender", "cmdFacturas", "cmdProveedores", "cmbCodigoCliente", "cmdRefresh"}) {
    w.tab_order.push_back(last);
  }
  w.initial_focus = "cmbClientes";
  return w;
}

}  // namespace

const WindowDesign& VentasDesign() {
  static const WindowDesign design = Build();
  return design;
}

}  // namespace ui
