#pragma once
// The designs of the program's four windows.

#include "ui/window_layout.h"

namespace ui {

// frmVentas, the sales window. Its ten product combos, cmbProductos(0) to (9), show
// the one shared list named kProductListName.
const WindowLayout& VentasLayout();
inline constexpr const char* kProductListName = "productos";

const WindowLayout& ClientesLayout();     // frmClientes
const WindowLayout& ProductosLayout();    // frmProductos
const WindowLayout& ProveedoresLayout();  // frmProveedores

}  // namespace ui
