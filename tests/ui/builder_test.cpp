// What the builder refuses, and how window classes find their controls.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

// A small valid layout that the tests change one thing at a time. cmdDos is left out of the tab
// order on purpose, for the test of that case.
ui::WindowLayout SmallLayout() {
  ui::WindowLayout layout;
  layout.name = "frmPrueba";
  layout.caption = "Prueba";
  layout.client_width = 3000;
  layout.client_height = 1500;
  layout.controls = {
      ui::ButtonRow("cmdUno", "Uno", 0, 0, 900, 300),
      ui::TextBoxRow("Text1(0)", "Nombre", 0, 600, 900, 300, 5),
      ui::ButtonRow("cmdDos", "Dos", 1200, 0, 900, 300),
  };
  layout.tab_order = {"Text1(0)", "cmdUno"};
  layout.initial_focus = "Text1(0)";
  return layout;
}

// Each copy carries a single slip: a repeated control name, a tab entry without a control, a
// repeated tab entry, or an initial focus on a missing control. A failure therefore points to one
// check.
TEST(BuilderTest, RefusesDesignSlips) {
  ui::WindowLayout twice = SmallLayout();
  twice.controls.push_back(ui::ButtonRow("cmdUno", "Otra vez", 0, 0, 10, 10));
  ui::WindowLayout unknown_tab = SmallLayout();
  unknown_tab.tab_order.push_back("cmdTres");
  ui::WindowLayout repeated_tab = SmallLayout();
  repeated_tab.tab_order.push_back("cmdUno");
  ui::WindowLayout unknown_focus = SmallLayout();
  unknown_focus.initial_focus = "Text1(9)";
  for (const ui::WindowLayout* layout : {&twice, &unknown_tab, &repeated_tab, &unknown_focus}) {
    EXPECT_THROW(ui::BuiltWindow window(*layout), std::invalid_argument);
  }
}

// The two listed controls keep their given order, and cmdDos follows although it was never listed.
TEST(BuilderTest, ControlsLeftOutOfTheTabOrderComeLast) {
  ui::BuiltWindow window(SmallLayout());
  std::vector<std::string> order;
  for (QWidget* control : window.tabOrder()) order.push_back(control->objectName().toStdString());
  EXPECT_EQ(order, (std::vector<std::string>{"Text1(0)", "cmdUno", "cmdDos"}));
}

TEST(BuilderTest, LookupsFindTheControlAsItsKindAndRefuseAnyOther) {
  ui::BuiltWindow window(ui::VentasLayout());
  // The caption is set through the toolkit-neutral interface and read back through Qt's text(),
  // which shows that both lead to the same widget.
  controls::Label& total = window.label("lblTotal");
  total.SetCaption("12.5");
  EXPECT_EQ(window.label("lblTotal").text(), "12.5");
  // An array name with an index and the full name "txtCantidad(3)" must find the same box.
  controls::TextBox& quantity = window.textBox("txtCantidad", 3);
  quantity.SetText("2");
  EXPECT_EQ(window.textBox("txtCantidad(3)").text(), "2");
  EXPECT_EQ(&window.comboBox("cmbProductos", 9), window.control("cmbProductos(9)"));
  // The untyped lookup answers an unknown name with null, while the typed ones below throw.
  EXPECT_EQ(window.control("cmdNada"), nullptr);

  // These names exist but belong to another kind of control. Index 10 is just past the last
  // invoice line, 9.
  EXPECT_THROW(window.label("cmdVender"), std::out_of_range);
  EXPECT_THROW(window.button("lblTotal"), std::out_of_range);
  EXPECT_THROW(window.textBox("txtCantidad", 10), std::out_of_range);
  EXPECT_THROW(window.listBox("cmbClientes"), std::out_of_range);
  EXPECT_THROW(window.sharedList("clientes"), std::out_of_range);
  // The same name is accepted as a list and refused as a combo, so the kind decides and not the
  // name.
  ui::BuiltWindow clients(ui::ClientesLayout());
  EXPECT_NO_THROW(clients.listBox("List1"));
  EXPECT_THROW(clients.comboBox("List1"), std::out_of_range);
}

// cmdBajas has no handler, so its click must do nothing and the count stays at 1.
TEST(BuilderTest, ButtonClickRunsTheWiredHandler) {
  ui::BuiltWindow window(ui::ClientesLayout());
  int altas = 0;
  window.button("cmdAltas").SetClickHandler([&] { ++altas; });
  window.button("cmdAltas").click();
  window.button("cmdBajas").click();
  EXPECT_EQ(altas, 1);
}

// In a Qt dialog, a default button is pressed by Enter even while the focus is in a text box.
TEST(BuilderTest, NoButtonIsTheDefaultOrAutoDefault) {
  for (auto layout : {&ui::VentasLayout, &ui::ClientesLayout, &ui::ProductosLayout, &ui::ProveedoresLayout}) {
    ui::BuiltWindow window((*layout)());
    for (ui::QtButton* button : window.findChildren<ui::QtButton*>()) {
      EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
      EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
  }
}

}  // namespace
