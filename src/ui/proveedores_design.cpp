/*
 * Describes a second window in the same way, as a constant value with no behaviour of its own.
 * Build sits in the unnamed namespace, so its name does not clash with a Build elsewhere, and
 * ProveedoresDesign is the way to its result.
 */
#include "ui/window_designs.h"

namespace ui {
namespace {

WindowDesign Build() {
  WindowDesign w;
  w.name = "frmProveedores";
  w.caption = "Proveedores";
  w.client_width = 5910;
  w.client_height = 6060;
  w.border = BorderKind::kSizable;
  w.icon = WindowIcon::kProveedores;
  // Label and text box pairs are 840 apart, each box 240 below its label: labels at 240, 1080,
  // 1920 and 2760, boxes at 480, 1320, 2160 and 3000.
  w.controls = {
      LabelRow("Label1", "Código", 360, 240, 1455, 255),
      TextBoxRow("Text1(0)", "Código", 360, 480, 1575, 495, 10),
      LabelRow("Label3", "Teléfono", 360, 1080, 1575, 255),
      TextBoxRow("Text1(1)", "Teléfono", 360, 1320, 1575, 495, 20),
      LabelRow("Label2", "Apellido/Compañía", 360, 1920, 1575, 255),
      TextBoxRow("Text1(2)", "Apellido/Compañía", 360, 2160, 1575, 495, 25),
      LabelRow("Label4", "Producto", 360, 2760, 1455, 255),
      TextBoxRow("Text1(3)", "Producto", 360, 3000, 1575, 495, 25),
      ButtonRow("cmdAltas", "Dar de alta", 2280, 600, 1575, 495),
      ButtonRow("cmdModificar", "Modificar item señalado", 2280, 1200, 1575, 495),
      ButtonRow("cmdBajas", "Dar de baja el item señalado", 2280, 1800, 1575, 495),
      ButtonRow("cmdLimpiar", "Limpiar", 2280, 3840, 1215, 495),
      ButtonRow("cmdVerlista", "Ver la lista", 4200, 360, 1215, 375),
      ListBoxRow("List1", "Lista de proveedores", 4200, 840, 1215, 4155),
  };
  // Ten stops: the 14 controls less the four labels. The order is set here alone and differs from
  // that of the rows, where cmdModificar comes before cmdBajas.
  w.tab_order = {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)",   "Text1(3)",
                 "cmdAltas",    "cmdBajas", "List1",    "cmdLimpiar", "cmdModificar"};
  w.initial_focus = "cmdVerlista";
  return w;
}

}  // namespace

const WindowDesign& ProveedoresDesign() {
  // Later calls return this same object without running Build again.
  static const WindowDesign design = Build();
  return design;
}

}  // namespace ui
