/*
 * Describes one window as data: Build fills in the frame, then the controls, then the tab order
 * and the first focus, which point back to the controls by name. ProductosDesign builds it once
 * and hands the same object to every caller.
 */
#include "ui/window_designs.h"

namespace ui {
namespace {

WindowDesign Build() {
  WindowDesign w;
  w.name = "frmProductos";
  w.caption = "Productos";
  w.client_width = 7290;
  w.client_height = 7830;
  w.border = BorderKind::kFixed;
  w.icon = WindowIcon::kProductos;
  // The rows follow the window from top to bottom, not the label numbers (Label3 comes before
  // Label2). The caption of each text box repeats that of the label above it, so a change of
  // wording belongs in both.
  w.controls = {
      LabelRow("Label1", "Código", 0, 0, 1455, 255),
      TextBoxRow("Text1(0)", "Código", 0, 240, 1575, 495, 10),
      LabelRow("Label3", "Detalle", 0, 840, 1575, 255),
      TextBoxRow("Text1(1)", "Detalle", 0, 1080, 1575, 495, 25),
      LabelRow("Label2", "Precio", 0, 1680, 1575, 255),
      TextBoxRow("Text1(2)", "Precio", 0, 1920, 1575, 495, 10),
      LabelRow("Label4", "Stock", 0, 2520, 1455, 255),
      TextBoxRow("Text1(3)", "Stock", 0, 2880, 1575, 495, 10),
      LabelRow("Label5", "Stock mínimo", 0, 3480, 1455, 255),
      TextBoxRow("Text1(4)", "Stock mínimo", 0, 3840, 1575, 495, 5),
      LabelRow("Label6", "Vencimiento", 0, 4440, 1575, 255),
      TextBoxRow("Text1(5)", "Vencimiento", 0, 4800, 1575, 495, 10),
      LabelRow("Label7", "Código proveedor", 0, 5400, 1455, 255),
      TextBoxRow("Text1(6)", "Código proveedor", 0, 5760, 1575, 495, 10),
      ButtonRow("cmdAltas", "Dar de alta", 1920, 360, 1575, 495),
      ButtonRow("cmdModificar", "Modificar item señalado", 1920, 960, 1575, 495),
      ButtonRow("cmdBajas", "Dar de baja el item señalado", 1920, 1560, 1575, 495),
      ButtonRow("cmdLimpiar", "Limpiar", 1920, 3600, 1215, 495),
      ButtonRow("cmdStock", "Chequear stock de productos", 2040, 4920, 1335, 615),
      ButtonRow("cmdVerlista", "Ver la lista", 3840, 120, 1215, 375),
      ListBoxRow("List1", "Lista de productos", 3840, 600, 2055, 4155),
  };
  // These are plain strings that the compiler cannot check against the rows above: a control
  // renamed there must be renamed here too. Of the 21 controls, the seven labels are left out and
  // the other 14 stand once each.
  w.tab_order = {"cmdModificar", "Text1(5)", "cmdLimpiar",  "Text1(4)", "Text1(3)", "Text1(2)", "Text1(1)",
                 "cmdBajas",     "List1",    "cmdVerlista", "cmdAltas", "Text1(0)", "Text1(6)", "cmdStock"};
  w.initial_focus = "cmdModificar";
  return w;
}

}  // namespace

const WindowDesign& ProductosDesign() {
  // Built at the first call and kept until the program ends, so the reference stays valid for
  // callers that hold it.
  static const WindowDesign design = Build();
  return design;
}

}  // namespace ui
