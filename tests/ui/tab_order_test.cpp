// The Tab key walks each window's controls in its designed order, from the control
// that has the focus when the window opens, and wraps around.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

using ui_testing::FocusedControlName;

struct TabCase {
  const char* window;
  const ui::WindowLayout& (*layout)();
  std::vector<std::string> order;  // the first has the focus at opening
};

std::vector<std::string> SalesOrder() {
  return {"cmbClientes",     "cmdCalcularcosto", "cmbFormapago",     "txtCantidad(0)",  "cmdFormularioProd",
          "cmdFormularioClientes", "cmbProductos(0)", "txtCantidad(1)", "txtCantidad(2)", "txtCantidad(3)",
          "txtCantidad(4)",  "txtCantidad(5)",   "cmbProductos(1)",  "cmbProductos(2)", "cmbProductos(3)",
          "cmbProductos(4)", "cmbProductos(5)",  "cmbProductos(6)",  "txtCantidad(6)",  "cmbProductos(7)",
          "txtCantidad(7)",  "cmbProductos(8)",  "txtCantidad(8)",   "cmbProductos(9)", "txtCantidad(9)",
          "cmdVender",       "cmdProveedores",   "cmbCodigoCliente", "cmdRefresh"};
}

const TabCase kCases[] = {
    {"frmVentas", ui::VentasLayout, SalesOrder()},
    {"frmClientes",
     ui::ClientesLayout,
     {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)", "cmdAltas", "cmdBajas", "List1",
      "cmdLimpiar", "Text1(5)", "cmdModificar"}},
    {"frmProductos",
     ui::ProductosLayout,
     {"cmdModificar", "Text1(5)", "cmdLimpiar", "Text1(4)", "Text1(3)", "Text1(2)", "Text1(1)", "cmdBajas", "List1",
      "cmdVerlista", "cmdAltas", "Text1(0)", "Text1(6)", "cmdStock"}},
    {"frmProveedores",
     ui::ProveedoresLayout,
     {"cmdVerlista", "Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "cmdAltas", "cmdBajas", "List1", "cmdLimpiar",
      "cmdModificar"}},
};

class TabOrderTest : public testing::TestWithParam<TabCase> {};

TEST_P(TabOrderTest, WindowOpensWithTheFocusOnItsFirstControl) {
  ui::BuiltWindow window(GetParam().layout());
  ui_testing::ShowActive(window);
  EXPECT_EQ(FocusedControlName(window), GetParam().order.front());
}

TEST_P(TabOrderTest, TabVisitsEveryControlInOrderThenWraps) {
  ui::BuiltWindow window(GetParam().layout());
  ui_testing::ShowActive(window);
  std::vector<std::string> visited = {FocusedControlName(window)};
  for (size_t i = 0; i < GetParam().order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(FocusedControlName(window));
  }
  std::vector<std::string> expected = GetParam().order;
  expected.push_back(GetParam().order.front());
  EXPECT_EQ(visited, expected);
}

TEST_P(TabOrderTest, ShiftTabWalksBackFromTheFirstToTheLast) {
  ui::BuiltWindow window(GetParam().layout());
  ui_testing::ShowActive(window);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusedControlName(window), GetParam().order.back());
}

INSTANTIATE_TEST_SUITE_P(Windows, TabOrderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TabCase>& info) { return info.param.window; });

}  // namespace
