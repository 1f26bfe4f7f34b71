#pragma once
// The designs of the program's windows.

#include "ui/window_design.h"

namespace ui {

// frmVentas, the sales window. Its ten product combos, cmbProductos(0) to (9), show
// the one shared list named kProductListName.
const WindowDesign& VentasDesign();
inline constexpr const char* kProductListName = "productos";

const WindowDesign& ClientesDesign();     // frmClientes
const WindowDesign& ProductosDesign();    // frmProductos
const WindowDesign& ProveedoresDesign();  // frmProveedores
const WindowDesign& FacturasDesign();     // frmFacturas, reached from the sales window

}  // namespace ui
