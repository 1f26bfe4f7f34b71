/*
 * Turns a WindowIcon value into a QIcon made of two pictures. IconFor picks the pair and TwoSizes
 * puts both in one icon, which lets Qt choose a size for each place it draws.
 */
#include "ui/window_icons.h"

#include <QPixmap>

#include "ui/icons/clientes_16.xpm"
#include "ui/icons/clientes_32.xpm"
#include "ui/icons/facturas_16.xpm"
#include "ui/icons/facturas_32.xpm"
#include "ui/icons/productos_16.xpm"
#include "ui/icons/productos_32.xpm"
#include "ui/icons/proveedores_16.xpm"
#include "ui/icons/proveedores_32.xpm"
#include "ui/icons/ventas_16.xpm"
#include "ui/icons/ventas_32.xpm"

namespace ui {
namespace {

// QPixmap needs the GUI application to exist already, so no icon can be built before it.
QIcon TwoSizes(const char* const* large, const char* const* small) {
  QIcon icon;
  icon.addPixmap(QPixmap(large));
  icon.addPixmap(QPixmap(small));
  return icon;
}

}  // namespace

QIcon IconFor(WindowIcon icon) {
  switch (icon) {
    case WindowIcon::kVentas:
      return TwoSizes(ventas_32_xpm, ventas_16_xpm);
    case WindowIcon::kClientes:
      return TwoSizes(clientes_32_xpm, clientes_16_xpm);
    case WindowIcon::kProductos:
      return TwoSizes(productos_32_xpm, productos_16_xpm);
    case WindowIcon::kProveedores:
      return TwoSizes(proveedores_32_xpm, proveedores_16_xpm);
    case WindowIcon::kFacturas:
      return TwoSizes(facturas_32_xpm, facturas_16_xpm);
  }
  // Reached only by a value outside the enumerators, which gets a null icon.
  return {};
}

QIcon ProgramIcon() { return IconFor(WindowIcon::kProductos); }

}  // namespace ui
