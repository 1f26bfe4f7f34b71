/*
 * Holds the designs of five windows as plain data: the controls with their texts, places and sizes
 * in twips, and the tab order. One builder function per window fills a WindowDesign through small
 * helpers that hide the long positional initialisers of DesignedControl. WindowDesigns builds all
 * five once and keeps them; DesignOf finds a window in that list, and ControlOf a control in a
 * design. Controls refer to one another by name only, in the label links and the tab order, so a
 * renamed control must be renamed there too.
 */
#include "support/window_designs.h"

#include <stdexcept>

namespace testing_support {
namespace {

using K = DesignedKind;

// Initialises by position, so the values must keep the order of DesignedControl's members: after
// the height come the spoken name, the label, the field, max_length, the run-time caption flag,
// the columns and wraps. The -1 marks a control tied to no field of a record.
DesignedControl Label(std::string name, std::string caption, int left, int top, int width, int height) {
  return {std::move(name), K::kLabel, std::move(caption), left, top, width, height, {}, {}, -1, 0, false, {}, false};
}

// A label whose caption the program sets; `caption` is the one it has when built.
DesignedControl RunTimeLabel(std::string name, std::string caption, int left, int top, int width, int height) {
  // Differs from Label only in the true for caption_at_run_time, which makes test_facts.cpp print
  // null instead of a caption.
  return {std::move(name), K::kLabel, std::move(caption), left, top, width, height, {}, {}, -1, 0, true, {}, false};
}

// A button is announced by its own caption, so it gets neither a spoken name nor a label.
DesignedControl Button(std::string name, std::string caption, int left, int top, int width, int height) {
  return {std::move(name), K::kButton, std::move(caption), left, top, width, height, {}, {}, -1, 0, false, {}, false};
}

// Text1(field), named by its label; it takes as many characters as its field keeps,
// or `max_length` where the design gives it more.
DesignedControl Box(int field, std::string label, std::string spoken, int left, int top, int width, int height,
                    int max_length = 0) {
  // One number picks both the element of the control array and the record field: field 3 gives
  // Text1(3). The caption stays empty, since a box is known by its spoken name.
  return {"Text1(" + std::to_string(field) + ")",
          K::kTextBox,
          {},
          left,
          top,
          width,
          height,
          std::move(spoken),
          std::move(label),
          field,
          max_length,
          false,
          {},
          false};
}

// For combos, lists and text boxes outside the Text1 array, hence field -1. Mind the argument
// order: `spoken` comes before `label` here but after it in Box, and as both are strings, swapped
// ones would still compile.
DesignedControl Other(std::string name, DesignedKind kind, std::string spoken, std::string label, int left, int top,
                      int width, int height) {
  return {std::move(name),  kind, {}, left,  top, width, height, std::move(spoken),
          std::move(label), -1,   0,  false, {},  false};
}

DesignedControl Table(std::string name, std::string spoken, std::string label, int left, int top, int width, int height,
                      std::vector<DesignedColumn> columns) {
  // Goes through Other so that the positional initialiser is not written out once more; only the
  // columns are added.
  DesignedControl c = Other(std::move(name), K::kTable, std::move(spoken), std::move(label), left, top, width, height);
  c.columns = std::move(columns);
  return c;
}

// A label whose caption the program sets, on as many lines as it takes.
DesignedControl WrappedLabel(std::string name, int left, int top, int width, int height) {
  DesignedControl c = RunTimeLabel(std::move(name), "", left, top, width, height);
  c.wraps = true;
  return c;
}

// Names one element of a control array: "txtCantidad" and 3 give txtCantidad(3), the form in which
// the tab order names it too.
std::string Indexed(const char* array, int i) { return std::string(array) + "(" + std::to_string(i) + ")"; }

WindowDesign Ventas() {
  // By position: name, caption, client width and height, whether the window can be resized, and
  // the data file; the last two, controls and tab order, are filled below.
  WindowDesign w{"frmVentas", "Ventas", 9210, 9195, true, "", {}, {}};
  w.controls = {
      Button("cmdFormularioProd", "Productos", 600, 480, 1575, 255),
      Button("cmdFormularioClientes", "Clientes", 2400, 480, 1575, 255),
      Button("cmdProveedores", "Proveedores", 4200, 480, 1335, 255),
      Button("cmdRefresh", "Actualizar", 6360, 480, 1575, 375),
      Label("Label2", "Factura Nº:", 480, 1200, 855, 375),
      RunTimeLabel("lblNumfactura", "1", 1560, 1200, 615, 375),
      RunTimeLabel("lblFecha", "", 5880, 1200, 1695, 375),
      Label("Label1", "Cliente:", 600, 2160, 615, 255),
      Other("cmbClientes", K::kComboBox, "Cliente", "Label1", 1800, 2160, 1815, 315),
      Other("cmbCodigoCliente", K::kComboBox, "Código de cliente", "", 5760, 2160, 1695, 315),
      Label("Label3", "Forma de pago:", 480, 2760, 1215, 255),
      Other("cmbFormapago", K::kComboBox, "Forma de pago", "Label3", 1800, 2760, 1815, 315),
      Label("Label4", "Cantidad", 480, 3240, 735, 255),
      Label("Label5", "Detalle", 1440, 3240, 2415, 255),
      Label("Label6", "Precio unit.", 5400, 3240, 855, 375),
      Label("Label7", "Subtotal", 6480, 3240, 1215, 255),
      Label("Label8", "Total", 5520, 7560, 495, 255),
      RunTimeLabel("lblTotal", "", 6480, 7560, 1215, 255),
      Button("cmdCalcularcosto", "Calcular costo", 2880, 8160, 1695, 495),
      Button("cmdVender", "Efectuar venta", 4800, 8160, 1695, 495),
      // Beyond the sales window's own design: the way to the invoices window.
      Button("cmdFacturas", "Facturas", 6720, 8160, 1695, 495),
  };
  // Line i of the invoice stands 3720 + 360 i twips from the top; its boxes are named
  // by the column headings.
  for (int i = 0; i < 10; ++i) {
    const int top = 3720 + 360 * i;
    // Control arrays count from 0 but the spoken names from 1: txtCantidad(0) is announced as
    // "Cantidad, línea 1". The suffix also tells apart the ten boxes that share one heading as
    // their label.
    const std::string line = ", línea " + std::to_string(i + 1);
    w.controls.push_back(
        Other(Indexed("txtCantidad", i), K::kTextBox, "Cantidad" + line, "Label4", 480, top, 735, 285));
    w.controls.push_back(
        Other(Indexed("cmbProductos", i), K::kComboBox, "Detalle" + line, "Label5", 1440, top, 3735, 315));
    w.controls.push_back(RunTimeLabel(Indexed("lblUnitario", i), "", 5400, top, 855, 255));
    w.controls.push_back(RunTimeLabel(Indexed("lblSubtotal", i), "", 6480, top, 1095, 255));
  }
  // Names each of the 30 controls that are not labels once. The order is part of the design and
  // does not go line by line: after cmbProductos(0) come quantities 1 to 5, then products 1 to 6,
  // and from txtCantidad(6) on the two alternate. A control added above needs its place here as
  // well.
  w.tab_order = {"cmbClientes",     "cmdCalcularcosto",  "cmbFormapago",
                 "txtCantidad(0)",  "cmdFormularioProd", "cmdFormularioClientes",
                 "cmbProductos(0)", "txtCantidad(1)",    "txtCantidad(2)",
                 "txtCantidad(3)",  "txtCantidad(4)",    "txtCantidad(5)",
                 "cmbProductos(1)", "cmbProductos(2)",   "cmbProductos(3)",
                 "cmbProductos(4)", "cmbProductos(5)",   "cmbProductos(6)",
                 "txtCantidad(6)",  "cmbProductos(7)",   "txtCantidad(7)",
                 "cmbProductos(8)", "txtCantidad(8)",    "cmbProductos(9)",
                 "txtCantidad(9)",  "cmdVender",         "cmdFacturas",
                 "cmdProveedores",  "cmbCodigoCliente",  "cmdRefresh"};
  return w;
}

// Each Box takes a field number of clientes.dat, from 0, and the name of the label above it. Label
// numbers do not follow the fields: field 1 belongs to Label3 and field 2 to Label2. Spoken names
// drop the caption's closing colon, so "Apellido:" is announced as "Apellido".
WindowDesign Clientes() {
  WindowDesign w{"frmClientes", "Clientes", 6630, 6255, true, "clientes.dat", {}, {}};
  w.controls = {
      Label("Label1", "Código", 360, 240, 1455, 255),
      Box(0, "Label1", "Código", 360, 480, 1605, 420),
      Label("Label3", "Nombre", 360, 1080, 1575, 255),
      Box(1, "Label3", "Nombre", 360, 1320, 1575, 495),
      Label("Label2", "Apellido:", 360, 1920, 1575, 255),
      Box(2, "Label2", "Apellido", 360, 2160, 1575, 495),
      Label("Label4", "Animal/ nombre", 360, 2760, 1455, 255),
      Box(3, "Label4", "Animal/ nombre", 360, 3120, 1575, 495),
      Label("Label5", "Fecha", 360, 3720, 1455, 255),
      Box(4, "Label5", "Fecha", 360, 4080, 1575, 495),
      Label("Label6", "Notas:", 360, 4680, 1575, 255),
      Box(5, "Label6", "Notas", 360, 5040, 1575, 495),
      Button("cmdAltas", "Dar de alta", 2280, 600, 1575, 495),
      Button("cmdModificar", "Modificar item señalado", 2280, 1200, 1575, 495),
      Button("cmdBajas", "Dar de baja el item señalado", 2280, 1800, 1575, 495),
      Button("cmdLimpiar", "Limpiar", 2280, 3840, 1215, 495),
      Button("cmdVerlista", "Ver la lista", 4200, 360, 1215, 375),
      Other("List1", K::kListBox, "Lista de clientes", "", 4200, 840, 1215, 4155),
  };
  // Text1(5) stands apart from the other boxes, after the list and cmdLimpiar, although on the
  // window it is the next one below Text1(4).
  w.tab_order = {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)",   "Text1(3)", "Text1(4)",
                 "cmdAltas",    "cmdBajas", "List1",    "cmdLimpiar", "Text1(5)", "cmdModificar"};
  return w;
}

// Unlike the other designs, this one starts right in the corner, at 0, 0. Its seven boxes cover
// fields 0 to 6 of productos.dat.
WindowDesign Productos() {
  WindowDesign w{"frmProductos", "Productos", 7290, 7830, false, "productos.dat", {}, {}};
  w.controls = {
      Label("Label1", "Código", 0, 0, 1455, 255),
      Box(0, "Label1", "Código", 0, 240, 1575, 495),
      Label("Label3", "Detalle", 0, 840, 1575, 255),
      Box(1, "Label3", "Detalle", 0, 1080, 1575, 495),
      Label("Label2", "Precio", 0, 1680, 1575, 255),
      Box(2, "Label2", "Precio", 0, 1920, 1575, 495),
      Label("Label4", "Stock", 0, 2520, 1455, 255),
      Box(3, "Label4", "Stock", 0, 2880, 1575, 495),
      Label("Label5", "Stock mínimo", 0, 3480, 1455, 255),
      Box(4, "Label5", "Stock mínimo", 0, 3840, 1575, 495),
      Label("Label6", "Vencimiento", 0, 4440, 1575, 255),
      Box(5, "Label6", "Vencimiento", 0, 4800, 1575, 495),
      Label("Label7", "Código proveedor", 0, 5400, 1455, 255),
      Box(6, "Label7", "Código proveedor", 0, 5760, 1575, 495),
      Button("cmdAltas", "Dar de alta", 1920, 360, 1575, 495),
      Button("cmdModificar", "Modificar item señalado", 1920, 960, 1575, 495),
      Button("cmdBajas", "Dar de baja el item señalado", 1920, 1560, 1575, 495),
      Button("cmdLimpiar", "Limpiar", 1920, 3600, 1215, 495),
      Button("cmdStock", "Chequear stock de productos", 2040, 4920, 1335, 615),
      Button("cmdVerlista", "Ver la lista", 3840, 120, 1215, 375),
      Other("List1", K::kListBox, "Lista de productos", "", 3840, 600, 2055, 4155),
  };
  // Runs mostly backwards: fields 5, 4, 3, 2 and 1, then four other controls, then fields 0 and 6.
  // Sorting it by place or by number would describe a different window.
  w.tab_order = {"cmdModificar", "Text1(5)", "cmdLimpiar",  "Text1(4)", "Text1(3)", "Text1(2)", "Text1(1)",
                 "cmdBajas",     "List1",    "cmdVerlista", "cmdAltas", "Text1(0)", "Text1(6)", "cmdStock"};
  return w;
}

// Two boxes state a limit of their own, 20 characters for Teléfono and 25 for Producto; the other
// two keep the default 0 and so follow their field. The buttons and the list stand at the same
// places as in Clientes.
WindowDesign Proveedores() {
  WindowDesign w{"frmProveedores", "Proveedores", 5910, 6060, true, "proveedores.dat", {}, {}};
  w.controls = {
      Label("Label1", "Código", 360, 240, 1455, 255),
      Box(0, "Label1", "Código", 360, 480, 1575, 495),
      Label("Label3", "Teléfono", 360, 1080, 1575, 255),
      Box(1, "Label3", "Teléfono", 360, 1320, 1575, 495, 20),
      Label("Label2", "Apellido/Compañía", 360, 1920, 1575, 255),
      Box(2, "Label2", "Apellido/Compañía", 360, 2160, 1575, 495),
      Label("Label4", "Producto", 360, 2760, 1455, 255),
      Box(3, "Label4", "Producto", 360, 3000, 1575, 495, 25),
      Button("cmdAltas", "Dar de alta", 2280, 600, 1575, 495),
      Button("cmdModificar", "Modificar item señalado", 2280, 1200, 1575, 495),
      Button("cmdBajas", "Dar de baja el item señalado", 2280, 1800, 1575, 495),
      Button("cmdLimpiar", "Limpiar", 2280, 3840, 1215, 495),
      Button("cmdVerlista", "Ver la lista", 4200, 360, 1215, 375),
      Other("List1", K::kListBox, "Lista de proveedores", "", 4200, 840, 1215, 4155),
  };
  // As in Clientes, cmdModificar comes last, though on the window it stands between cmdAltas and
  // cmdBajas.
  w.tab_order = {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)",   "Text1(3)",
                 "cmdAltas",    "cmdBajas", "List1",    "cmdLimpiar", "cmdModificar"};
  return w;
}

// The window has two halves: the invoices and their lines from 240 to 7200, the reports from 7440
// to 12960. With a width of 13200 that leaves 240 twips at either edge and between them, so a
// wider control on one side runs into the other half or the margin.
WindowDesign Facturas() {
  WindowDesign w{"frmFacturas", "Facturas", 13200, 9720, false, "", {}, {}};
  // The column widths of a table add up to 360 twips less than the table: lstFacturas has 960 +
  // 1200 + 2040 + 1380 + 1020 = 6600 of 6960, lstCierre 2640 + 960 + 1560 = 5160 of 5520. To keep
  // that, a column can grow only as much as others shrink.
  w.controls = {
      Label("Label1", "Buscar:", 240, 300, 735, 255),
      Other("txtBuscar", K::kTextBox, "Buscar", "Label1", 1020, 240, 2880, 315),
      Button("cmdActualizar", "Actualizar", 4080, 210, 1335, 375),
      Table("lstFacturas", "Facturas", "", 240, 720, 6960, 4200,
            {{"Factura", 960, true},
             {"Fecha", 1200, false},
             {"Cliente", 2040, false},
             {"Forma de pago", 1380, false},
             {"Total", 1020, true}}),
      Table(
          "lstLineas", "Líneas de la factura", "", 240, 5040, 6960, 3300,
          {{"Cantidad", 960, true}, {"Producto", 2880, false}, {"Precio unit.", 1380, true}, {"Subtotal", 1380, true}}),
      WrappedLabel("lblLineas", 240, 8400, 6960, 510),
      Button("cmdImprimir", "Imprimir factura", 240, 9000, 1695, 375),
      Button("cmdGuardarPdf", "Guardar PDF", 2040, 9000, 1695, 375),
      Label("Label2", "Papel:", 7440, 300, 615, 255),
      Other("cmbPapel", K::kComboBox, "Papel", "Label2", 8160, 240, 1935, 315),
      Label("Label3", "Fecha:", 7440, 780, 615, 255),
      Other("txtFecha", K::kTextBox, "Fecha del cierre", "Label3", 8160, 720, 1335, 315),
      Button("cmdCierre", "Cierre del día", 9600, 690, 1575, 375),
      Table("lstCierre", "Cierre del día", "", 7440, 1200, 5520, 1500,
            {{"Forma de pago", 2640, false}, {"Ventas", 960, true}, {"Total", 1560, true}}),
      WrappedLabel("lblCierre", 7440, 2760, 5520, 510),
      Button("cmdImprimirCierre", "Imprimir cierre", 7440, 3300, 1815, 375),
      Button("cmdPdfCierre", "PDF del cierre", 9360, 3300, 1815, 375),
      Label("Label4", "Días:", 7440, 3900, 615, 255),
      Other("txtDias", K::kTextBox, "Días", "Label4", 8160, 3840, 735, 315),
      Button("cmdVencimientos", "Vencimientos", 9000, 3810, 1575, 375),
      Table("lstVencimientos", "Vencimientos", "", 7440, 4320, 5520, 2040,
            {{"Vencimiento", 1260, false}, {"Producto", 2100, false}, {"Stock", 720, true}, {"Vence", 1080, false}}),
      WrappedLabel("lblVencimientos", 7440, 6420, 5520, 510),
      Label("Label5", "Fechas que no se leen:", 7440, 6960, 2400, 255),
      Table("lstSinFecha", "Fechas que no se leen", "Label5", 7440, 7200, 5520, 1080,
            {{"Vencimiento", 1260, false}, {"Producto", 2880, false}, {"Stock", 1020, true}}),
      Button("cmdImprimirVencimientos", "Imprimir vencimientos", 7440, 8340, 2055, 375),
      Button("cmdPdfVencimientos", "PDF de vencimientos", 9600, 8340, 2055, 375),
      Label("Label6", "Desde:", 7440, 9060, 615, 255),
      Other("txtDesde", K::kTextBox, "Desde", "Label6", 8100, 9000, 1215, 315),
      Label("Label7", "Hasta:", 9420, 9060, 555, 255),
      Other("txtHasta", K::kTextBox, "Hasta", "Label7", 10020, 9000, 1215, 315),
      Button("cmdExportar", "Exportar CSV", 11400, 8970, 1560, 375),
  };
  // Follows the list of controls above, labels left out, with one exception: cmdActualizar comes
  // after cmdGuardarPdf and not right after txtBuscar.
  w.tab_order = {
      "txtBuscar", "lstFacturas",     "lstLineas",       "cmdImprimir", "cmdGuardarPdf",           "cmdActualizar",
      "cmbPapel",  "txtFecha",        "cmdCierre",       "lstCierre",   "cmdImprimirCierre",       "cmdPdfCierre",
      "txtDias",   "cmdVencimientos", "lstVencimientos", "lstSinFecha", "cmdImprimirVencimientos", "cmdPdfVencimientos",
      "txtDesde",  "txtHasta",        "cmdExportar"};
  return w;
}

}  // namespace

const std::vector<WindowDesign>& WindowDesigns() {
  // Built on the first call and constant from then on, so the references that DesignOf hands out
  // stay valid while the tests run. A new window's builder must be added here, or DesignOf throws
  // for its name.
  static const std::vector<WindowDesign> designs = {Ventas(), Clientes(), Productos(), Proveedores(), Facturas()};
  return designs;
}

// Looks for the form's name, "frmVentas", not its title, "Ventas". An unknown name throws, so a
// misspelt one shows at once instead of passing as an empty design.
const WindowDesign& DesignOf(const std::string& window) {
  for (const WindowDesign& design : WindowDesigns()) {
    if (design.name == window) return design;
  }
  throw std::out_of_range("no design of " + window);
}

// Searches one design only, since names repeat between windows: Label1 is "Cliente:" in frmVentas
// and "Código" in frmClientes. The result refers into `design` and lives no longer than it does,
// so `design` must not be a temporary if the result is kept.
const DesignedControl& ControlOf(const WindowDesign& design, const std::string& control) {
  for (const DesignedControl& c : design.controls) {
    if (c.name == control) return c;
  }
  throw std::out_of_range(design.name + " has no " + control + " in its design");
}

}  // namespace testing_support
