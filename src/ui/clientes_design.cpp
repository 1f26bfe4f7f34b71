/*
 * Describes the clients window as data: position and caption of the controls, tab order and first
 * focus. A file-local builder fills in the description, and one accessor hands out a single shared
 * copy. The names tie it to the logic, since a catalog form finds its list, text boxes and buttons
 * by them.
 */
#include "ui/window_designs.h"

namespace ui {
namespace {

WindowDesign Build() {
  WindowDesign w;
  w.name = "frmClientes";
  w.caption = "Clientes";
  w.client_width = 6630;
  w.client_height = 6255;
  w.border = BorderKind::kSizable;
  w.icon = WindowIcon::kClientes;
  w.controls = {
      LabelRow("Label1", "Código", 360, 240, 1455, 255),
      TextBoxRow("Text1(0)", "Código", 360, 480, 1605, 420, 10),
      LabelRow("Label3", "Nombre", 360, 1080, 1575, 255),
      TextBoxRow("Text1(1)", "Nombre", 360, 1320, 1575, 495, 20),
      LabelRow("Label2", "Apellido:", 360, 1920, 1575, 255),
      TextBoxRow("Text1(2)", "Apellido", 360, 2160, 1575, 495, 25),
      LabelRow("Label4", "Animal/ nombre", 360, 2760, 1455, 255),
      TextBoxRow("Text1(3)", "Animal/ nombre", 360, 3120, 1575, 495, 25),
      LabelRow("Label5", "Fecha", 360, 3720, 1455, 255),
      TextBoxRow("Text1(4)", "Fecha", 360, 4080, 1575, 495, 10),
      LabelRow("Label6", "Notas:", 360, 4680, 1575, 255),
      TextBoxRow("Text1(5)", "Notas", 360, 5040, 1575, 495, 30),
      ButtonRow("cmdAltas", "Dar de alta", 2280, 600, 1575, 495),
      ButtonRow("cmdModificar", "Modificar item señalado", 2280, 1200, 1575, 495),
      ButtonRow("cmdBajas", "Dar de baja el item señalado", 2280, 1800, 1575, 495),
      ButtonRow("cmdLimpiar", "Limpiar", 2280, 3840, 1215, 495),
      ButtonRow("cmdVerlista", "Ver la lista", 4200, 360, 1215, 375),
      ListBoxRow("List1", "Lista de clientes", 4200, 840, 1215, 4155),
  };
  // All controls but the labels are named here, spelled as in the list above. The order does not
  // follow the layout: Text1(5) comes after cmdLimpiar, not after Text1(4).
  w.tab_order = {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)",   "Text1(3)", "Text1(4)",
                 "cmdAltas",    "cmdBajas", "List1",    "cmdLimpiar", "Text1(5)", "cmdModificar"};
  w.initial_focus = "cmdVerlista";
  return w;
}

}  // namespace

const WindowDesign& ClientesDesign() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const WindowDesign design = Build();
  return design;
}

}  // namespace ui
