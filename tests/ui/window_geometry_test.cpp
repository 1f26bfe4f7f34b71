// The four windows as built, measured in logical pixels and compared with the designs'
// twips divided by 15 by hand.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

using LayoutFunction = const ui::WindowLayout& (*)();

struct WindowCase {
  const char* window;
  LayoutFunction layout;
  const char* caption;
  int width;  // client area, pixels
  int height;
  bool sizable;
  int labels;
  int text_boxes;
  int combo_boxes;
  int list_boxes;
  int buttons;
};

const WindowCase kWindows[] = {
    {"frmVentas", ui::VentasLayout, "Ventas", 614, 613, true, 31, 10, 13, 0, 6},
    {"frmClientes", ui::ClientesLayout, "Clientes", 442, 417, true, 6, 6, 0, 1, 5},
    {"frmProductos", ui::ProductosLayout, "Productos", 486, 522, false, 7, 7, 0, 1, 6},
    {"frmProveedores", ui::ProveedoresLayout, "Proveedores", 394, 404, true, 4, 4, 0, 1, 5},
};

class WindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, ClientAreaIsTheDesignedSize) {
  ui::BuiltWindow window(GetParam().layout());
  window.show();
  EXPECT_EQ(window.objectName().toStdString(), GetParam().window);
  EXPECT_EQ(window.windowTitle().toStdString(), GetParam().caption);
  EXPECT_EQ(window.size(), QSize(GetParam().width, GetParam().height));
  EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_P(WindowTest, BorderIsSizableWithMaximizeOrFixedWithout) {
  ui::BuiltWindow window(GetParam().layout());
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), GetParam().sizable);
  if (GetParam().sizable) {
    EXPECT_NE(window.minimumSize(), window.maximumSize());
  } else {
    EXPECT_EQ(window.minimumSize(), QSize(GetParam().width, GetParam().height));
    EXPECT_EQ(window.maximumSize(), QSize(GetParam().width, GetParam().height));
  }
}

TEST_P(WindowTest, HoldsEachKindOfControlAsOftenAsDesigned) {
  ui::BuiltWindow window(GetParam().layout());
  const auto direct = Qt::FindDirectChildrenOnly;
  EXPECT_EQ(window.findChildren<ui::QtLabel*>(direct).size(), GetParam().labels);
  EXPECT_EQ(window.findChildren<ui::QtTextBox*>(direct).size(), GetParam().text_boxes);
  EXPECT_EQ(window.findChildren<ui::QtComboBox*>(direct).size(), GetParam().combo_boxes);
  EXPECT_EQ(window.findChildren<ui::QtListBox*>(direct).size(), GetParam().list_boxes);
  EXPECT_EQ(window.findChildren<ui::QtButton*>(direct).size(), GetParam().buttons);
}

TEST_P(WindowTest, EveryBoxListAndComboHasASpanishAccessibleName) {
  ui::BuiltWindow window(GetParam().layout());
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool needs_name = qobject_cast<ui::QtTextBox*>(control) || qobject_cast<ui::QtComboBox*>(control) ||
                            qobject_cast<ui::QtListBox*>(control);
    if (needs_name) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
  }
}

TEST_P(WindowTest, ControlsStayPutWhenTheWindowIsResized) {
  ui::BuiltWindow window(GetParam().layout());
  window.show();
  std::map<QString, QRect> before;
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    before[control->objectName()] = control->geometry();
  }
  if (GetParam().sizable) window.resize(window.width() + 200, window.height() + 150);
  window.resize(window.width() / 2, window.height() / 2);
  for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    EXPECT_EQ(control->geometry(), before[control->objectName()]) << control->objectName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.window; });

struct PlacedControl {
  LayoutFunction layout;
  const char* name;
  QRect pixels;
};

// Left, top, width and height in twips divided by 15, worked out by hand.
const PlacedControl kPlaced[] = {
    {ui::VentasLayout, "cmdFormularioProd", {40, 32, 105, 17}},
    {ui::VentasLayout, "cmdFormularioClientes", {160, 32, 105, 17}},
    {ui::VentasLayout, "cmdProveedores", {280, 32, 89, 17}},
    {ui::VentasLayout, "cmdRefresh", {424, 32, 105, 25}},
    {ui::VentasLayout, "Label2", {32, 80, 57, 25}},
    {ui::VentasLayout, "lblNumfactura", {104, 80, 41, 25}},
    {ui::VentasLayout, "lblFecha", {392, 80, 113, 25}},
    {ui::VentasLayout, "Label1", {40, 144, 41, 17}},
    {ui::VentasLayout, "cmbClientes", {120, 144, 121, 21}},
    {ui::VentasLayout, "cmbCodigoCliente", {384, 144, 113, 21}},
    {ui::VentasLayout, "Label3", {32, 184, 81, 17}},
    {ui::VentasLayout, "cmbFormapago", {120, 184, 121, 21}},
    {ui::VentasLayout, "Label4", {32, 216, 49, 17}},
    {ui::VentasLayout, "Label5", {96, 216, 161, 17}},
    {ui::VentasLayout, "Label6", {360, 216, 57, 25}},
    {ui::VentasLayout, "Label7", {432, 216, 81, 17}},
    {ui::VentasLayout, "txtCantidad(0)", {32, 248, 49, 19}},
    {ui::VentasLayout, "cmbProductos(0)", {96, 248, 249, 21}},
    {ui::VentasLayout, "lblUnitario(0)", {360, 248, 57, 17}},
    {ui::VentasLayout, "lblSubtotal(0)", {432, 248, 73, 17}},
    {ui::VentasLayout, "txtCantidad(1)", {32, 272, 49, 19}},
    {ui::VentasLayout, "lblUnitario(4)", {360, 344, 57, 17}},
    {ui::VentasLayout, "cmbProductos(7)", {96, 416, 249, 21}},
    {ui::VentasLayout, "txtCantidad(9)", {32, 464, 49, 19}},
    {ui::VentasLayout, "cmbProductos(9)", {96, 464, 249, 21}},
    {ui::VentasLayout, "lblSubtotal(9)", {432, 464, 73, 17}},
    {ui::VentasLayout, "Label8", {368, 504, 33, 17}},
    {ui::VentasLayout, "lblTotal", {432, 504, 81, 17}},
    {ui::VentasLayout, "cmdCalcularcosto", {192, 544, 113, 33}},
    {ui::VentasLayout, "cmdVender", {320, 544, 113, 33}},

    {ui::ClientesLayout, "Label1", {24, 16, 97, 17}},
    {ui::ClientesLayout, "Text1(0)", {24, 32, 107, 28}},
    {ui::ClientesLayout, "Label3", {24, 72, 105, 17}},
    {ui::ClientesLayout, "Text1(1)", {24, 88, 105, 33}},
    {ui::ClientesLayout, "Text1(2)", {24, 144, 105, 33}},
    {ui::ClientesLayout, "Label4", {24, 184, 97, 17}},
    {ui::ClientesLayout, "Text1(3)", {24, 208, 105, 33}},
    {ui::ClientesLayout, "Text1(4)", {24, 272, 105, 33}},
    {ui::ClientesLayout, "Label6", {24, 312, 105, 17}},
    {ui::ClientesLayout, "Text1(5)", {24, 336, 105, 33}},
    {ui::ClientesLayout, "cmdAltas", {152, 40, 105, 33}},
    {ui::ClientesLayout, "cmdModificar", {152, 80, 105, 33}},
    {ui::ClientesLayout, "cmdBajas", {152, 120, 105, 33}},
    {ui::ClientesLayout, "cmdLimpiar", {152, 256, 81, 33}},
    {ui::ClientesLayout, "cmdVerlista", {280, 24, 81, 25}},
    {ui::ClientesLayout, "List1", {280, 56, 81, 277}},

    {ui::ProductosLayout, "Label1", {0, 0, 97, 17}},
    {ui::ProductosLayout, "Text1(0)", {0, 16, 105, 33}},
    {ui::ProductosLayout, "Text1(1)", {0, 72, 105, 33}},
    {ui::ProductosLayout, "Label4", {0, 168, 97, 17}},
    {ui::ProductosLayout, "Text1(3)", {0, 192, 105, 33}},
    {ui::ProductosLayout, "Label5", {0, 232, 97, 17}},
    {ui::ProductosLayout, "Text1(4)", {0, 256, 105, 33}},
    {ui::ProductosLayout, "Text1(5)", {0, 320, 105, 33}},
    {ui::ProductosLayout, "Label7", {0, 360, 97, 17}},
    {ui::ProductosLayout, "Text1(6)", {0, 384, 105, 33}},
    {ui::ProductosLayout, "cmdAltas", {128, 24, 105, 33}},
    {ui::ProductosLayout, "cmdBajas", {128, 104, 105, 33}},
    {ui::ProductosLayout, "cmdLimpiar", {128, 240, 81, 33}},
    {ui::ProductosLayout, "cmdStock", {136, 328, 89, 41}},
    {ui::ProductosLayout, "cmdVerlista", {256, 8, 81, 25}},
    {ui::ProductosLayout, "List1", {256, 40, 137, 277}},

    {ui::ProveedoresLayout, "Label1", {24, 16, 97, 17}},
    {ui::ProveedoresLayout, "Text1(0)", {24, 32, 105, 33}},
    {ui::ProveedoresLayout, "Label2", {24, 128, 105, 17}},
    {ui::ProveedoresLayout, "Text1(2)", {24, 144, 105, 33}},
    {ui::ProveedoresLayout, "Label4", {24, 184, 97, 17}},
    {ui::ProveedoresLayout, "Text1(3)", {24, 200, 105, 33}},
    {ui::ProveedoresLayout, "cmdModificar", {152, 80, 105, 33}},
    {ui::ProveedoresLayout, "cmdLimpiar", {152, 256, 81, 33}},
    {ui::ProveedoresLayout, "cmdVerlista", {280, 24, 81, 25}},
    {ui::ProveedoresLayout, "List1", {280, 56, 81, 277}},
};

class PlacementTest : public testing::TestWithParam<PlacedControl> {};

TEST_P(PlacementTest, StandsWhereTheDesignPutsIt) {
  ui::BuiltWindow window(GetParam().layout());
  window.show();
  QWidget* control = window.control(GetParam().name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->objectName().toStdString(), GetParam().name);
  EXPECT_EQ(control->geometry(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Controls, PlacementTest, testing::ValuesIn(kPlaced),
                         [](const testing::TestParamInfo<PlacedControl>& info) {
                           std::string name = info.param.layout().name + "_" + info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

struct Captioned {
  LayoutFunction layout;
  const char* name;
  const char* caption;
};

// The captions with accents, symbols, spaces or punctuation that a slip would lose.
const Captioned kCaptions[] = {
    {ui::VentasLayout, "Label2", "Factura Nº:"},
    {ui::VentasLayout, "lblNumfactura", "1"},
    {ui::VentasLayout, "lblFecha", ""},
    {ui::VentasLayout, "Label6", "Precio unit."},
    {ui::VentasLayout, "Label3", "Forma de pago:"},
    {ui::VentasLayout, "cmdRefresh", "Actualizar"},
    {ui::VentasLayout, "cmdCalcularcosto", "Calcular costo"},
    {ui::VentasLayout, "cmdVender", "Efectuar venta"},
    {ui::ClientesLayout, "Label1", "Código"},
    {ui::ClientesLayout, "Label2", "Apellido:"},
    {ui::ClientesLayout, "Label4", "Animal/ nombre"},
    {ui::ClientesLayout, "Label6", "Notas:"},
    {ui::ClientesLayout, "cmdModificar", "Modificar item señalado"},
    {ui::ClientesLayout, "cmdBajas", "Dar de baja el item señalado"},
    {ui::ProductosLayout, "Label5", "Stock mínimo"},
    {ui::ProductosLayout, "Label7", "Código proveedor"},
    {ui::ProductosLayout, "cmdStock", "Chequear stock de productos"},
    {ui::ProveedoresLayout, "Label2", "Apellido/Compañía"},
    {ui::ProveedoresLayout, "Label3", "Teléfono"},
    {ui::ProveedoresLayout, "cmdVerlista", "Ver la lista"},
};

TEST(CaptionTest, ReadAsDesignedAccentsIncluded) {
  for (const Captioned& expected : kCaptions) {
    ui::BuiltWindow window(expected.layout());
    QWidget* control = window.control(expected.name);
    ASSERT_NE(control, nullptr) << expected.name;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    EXPECT_EQ(text.toStdString(), expected.caption) << window.objectName().toStdString() << " " << expected.name;
  }
}

struct Named {
  LayoutFunction layout;
  const char* name;
  const char* accessible_name;
};

const Named kAccessibleNames[] = {
    {ui::VentasLayout, "cmbClientes", "Cliente"},
    {ui::VentasLayout, "cmbCodigoCliente", "Código de cliente"},
    {ui::VentasLayout, "cmbFormapago", "Forma de pago"},
    {ui::VentasLayout, "txtCantidad(0)", "Cantidad, línea 1"},
    {ui::VentasLayout, "cmbProductos(0)", "Detalle, línea 1"},
    {ui::VentasLayout, "txtCantidad(9)", "Cantidad, línea 10"},
    {ui::VentasLayout, "cmbProductos(9)", "Detalle, línea 10"},
    {ui::ClientesLayout, "Text1(0)", "Código"},
    {ui::ClientesLayout, "Text1(2)", "Apellido"},
    {ui::ClientesLayout, "Text1(3)", "Animal/ nombre"},
    {ui::ClientesLayout, "Text1(5)", "Notas"},
    {ui::ClientesLayout, "List1", "Lista de clientes"},
    {ui::ProductosLayout, "Text1(4)", "Stock mínimo"},
    {ui::ProductosLayout, "Text1(6)", "Código proveedor"},
    {ui::ProductosLayout, "List1", "Lista de productos"},
    {ui::ProveedoresLayout, "Text1(1)", "Teléfono"},
    {ui::ProveedoresLayout, "Text1(2)", "Apellido/Compañía"},
    {ui::ProveedoresLayout, "List1", "Lista de proveedores"},
};

TEST(AccessibleNameTest, NamesTheFieldAsThePersonReadsIt) {
  for (const Named& expected : kAccessibleNames) {
    ui::BuiltWindow window(expected.layout());
    QWidget* control = window.control(expected.name);
    ASSERT_NE(control, nullptr) << expected.name;
    EXPECT_EQ(control->accessibleName().toStdString(), expected.accessible_name) << expected.name;
  }
}

struct Limited {
  LayoutFunction layout;
  const char* array;
  std::vector<int> max_lengths;  // of elements 0, 1, ...
};

TEST(MaxLengthTest, BoxesTakeAsManyCharactersAsTheirFieldOrTheirDesign) {
  constexpr int kQtLimit = 32767;  // a box without a limit of its own
  const Limited kLimits[] = {
      {ui::ClientesLayout, "Text1", {10, 20, 25, 25, 10, 30}},
      {ui::ProductosLayout, "Text1", {10, 25, 10, 10, 5, 10, 10}},
      {ui::ProveedoresLayout, "Text1", {10, 20, 25, 25}},
      {ui::VentasLayout, "txtCantidad", std::vector<int>(10, kQtLimit)},
  };
  for (const Limited& limited : kLimits) {
    ui::BuiltWindow window(limited.layout());
    for (size_t i = 0; i < limited.max_lengths.size(); ++i) {
      EXPECT_EQ(window.textBox(limited.array, static_cast<int>(i)).maxLength(), limited.max_lengths[i])
          << window.objectName().toStdString() << " " << limited.array << "(" << i << ")";
    }
  }
}

TEST(ComboStyleTest, SalesCombosAreSortedLockedOrInArrivalOrder) {
  ui::BuiltWindow window(ui::VentasLayout());
  EXPECT_EQ(window.comboBox("cmbClientes").comboStyle(), ui::ComboStyle::kSorted);
  EXPECT_EQ(window.comboBox("cmbCodigoCliente").comboStyle(), ui::ComboStyle::kLocked);
  EXPECT_EQ(window.comboBox("cmbFormapago").comboStyle(), ui::ComboStyle::kUnsorted);
  EXPECT_FALSE(window.comboBox("cmbClientes").showsSharedList());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(window.comboBox("cmbProductos", i).comboStyle(), ui::ComboStyle::kSorted) << i;
    EXPECT_TRUE(window.comboBox("cmbProductos", i).showsSharedList()) << i;
  }
}

}  // namespace
