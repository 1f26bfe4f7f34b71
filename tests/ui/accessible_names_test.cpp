// What Qt's accessibility interface tells assistive tools about the four windows: every
// text box, list and combo box has a Spanish name, the one its label beside it shows
// (without the label's colon), its role, and its place among the window's children.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

using LayoutFunction = const ui::WindowLayout& (*)();

struct NamedControl {
  LayoutFunction layout;
  std::string window;
  std::string control;
  QAccessible::Role role;
  std::string name;
  std::string label;  // the label whose caption the name repeats; "" where none stands beside it
};

std::vector<NamedControl> Table() {
  const auto V = ui::VentasLayout;
  const auto C = ui::ClientesLayout;
  const auto P = ui::ProductosLayout;
  const auto S = ui::ProveedoresLayout;
  const auto Edit = QAccessible::EditableText;
  const auto Combo = QAccessible::ComboBox;
  const auto List = QAccessible::List;
  std::vector<NamedControl> rows = {
      {V, "frmVentas", "cmbClientes", Combo, "Cliente", "Label1"},
      {V, "frmVentas", "cmbCodigoCliente", Combo, "Código de cliente", ""},
      {V, "frmVentas", "cmbFormapago", Combo, "Forma de pago", "Label3"},
  };
  for (int i = 0; i < 10; ++i) {
    const std::string line = ", línea " + std::to_string(i + 1);
    const std::string index = "(" + std::to_string(i) + ")";
    rows.push_back({V, "frmVentas", "txtCantidad" + index, Edit, "Cantidad" + line, "Label4"});
    rows.push_back({V, "frmVentas", "cmbProductos" + index, Combo, "Detalle" + line, "Label5"});
  }
  const std::vector<NamedControl> catalogs = {
      {C, "frmClientes", "Text1(0)", Edit, "Código", "Label1"},
      {C, "frmClientes", "Text1(1)", Edit, "Nombre", "Label3"},
      {C, "frmClientes", "Text1(2)", Edit, "Apellido", "Label2"},
      {C, "frmClientes", "Text1(3)", Edit, "Animal/ nombre", "Label4"},
      {C, "frmClientes", "Text1(4)", Edit, "Fecha", "Label5"},
      {C, "frmClientes", "Text1(5)", Edit, "Notas", "Label6"},
      {C, "frmClientes", "List1", List, "Lista de clientes", ""},
      {P, "frmProductos", "Text1(0)", Edit, "Código", "Label1"},
      {P, "frmProductos", "Text1(1)", Edit, "Detalle", "Label3"},
      {P, "frmProductos", "Text1(2)", Edit, "Precio", "Label2"},
      {P, "frmProductos", "Text1(3)", Edit, "Stock", "Label4"},
      {P, "frmProductos", "Text1(4)", Edit, "Stock mínimo", "Label5"},
      {P, "frmProductos", "Text1(5)", Edit, "Vencimiento", "Label6"},
      {P, "frmProductos", "Text1(6)", Edit, "Código proveedor", "Label7"},
      {P, "frmProductos", "List1", List, "Lista de productos", ""},
      {S, "frmProveedores", "Text1(0)", Edit, "Código", "Label1"},
      {S, "frmProveedores", "Text1(1)", Edit, "Teléfono", "Label3"},
      {S, "frmProveedores", "Text1(2)", Edit, "Apellido/Compañía", "Label2"},
      {S, "frmProveedores", "Text1(3)", Edit, "Producto", "Label4"},
      {S, "frmProveedores", "List1", List, "Lista de proveedores", ""},
  };
  rows.insert(rows.end(), catalogs.begin(), catalogs.end());
  return rows;
}

class AccessibleNameTest : public testing::TestWithParam<NamedControl> {};

TEST_P(AccessibleNameTest, IsSpanishAndComesWithItsRoleAndPlace) {
  const NamedControl& row = GetParam();
  ui::BuiltWindow window(row.layout());
  window.show();
  ASSERT_EQ(window.objectName().toStdString(), row.window);
  QWidget* control = window.control(row.control);
  ASSERT_NE(control, nullptr);

  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(iface, nullptr);
  ASSERT_TRUE(iface->isValid());
  EXPECT_EQ(iface->role(), row.role);
  EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), row.name);

  QAccessibleInterface* parent = iface->parent();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->object(), &window);
  EXPECT_GE(parent->indexOfChild(iface), 0);
  EXPECT_EQ(parent->text(QAccessible::Name), window.windowTitle());

  if (!row.label.empty()) {
    // The name repeats what the label shows, so that what is heard is what is seen.
    QString caption = window.label(row.label).text();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    EXPECT_TRUE(QString::fromStdString(row.name).startsWith(caption)) << caption.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleNameTest, testing::ValuesIn(Table()),
                         [](const testing::TestParamInfo<NamedControl>& info) {
                           std::string name = info.param.window + "_" + info.param.control;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

struct WindowCase {
  const char* window;
  LayoutFunction layout;
};

class AccessibleWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(AccessibleWindowTest, EveryBoxListAndComboIsInTheTable) {
  ui::BuiltWindow window(GetParam().layout());
  std::vector<std::string> in_table;
  for (const NamedControl& row : Table()) {
    if (row.window == GetParam().window) in_table.push_back(row.control);
  }
  std::vector<std::string> in_window;
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<ui::QtTextBox*>(control) || qobject_cast<ui::QtListBox*>(control) ||
        qobject_cast<ui::QtComboBox*>(control)) {
      in_window.push_back(control->objectName().toStdString());
    }
  }
  std::sort(in_table.begin(), in_table.end());
  std::sort(in_window.begin(), in_window.end());
  EXPECT_EQ(in_window, in_table);
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleWindowTest,
                         testing::Values(WindowCase{"frmVentas", ui::VentasLayout},
                                         WindowCase{"frmClientes", ui::ClientesLayout},
                                         WindowCase{"frmProductos", ui::ProductosLayout},
                                         WindowCase{"frmProveedores", ui::ProveedoresLayout}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.window; });

}  // namespace
