// What the builder refuses, and how window classes find their controls.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace {

// Builds windows from designs and checks them through the builder's own lookups. SmallDesign
// returns a fresh design by value, valid as it stands, so the refusal test can spoil separate
// copies, one slip in each. The tab order test uses it unchanged, with cmdDos in no tab_order
// entry. The remaining tests build the program's real designs.
ui::WindowDesign SmallDesign() {
  ui::WindowDesign design;
  design.name = "frmPrueba";
  design.caption = "Prueba";
  design.client_width = 3000;
  design.client_height = 1500;
  design.controls = {
      ui::ButtonRow("cmdUno", "Uno", 0, 0, 900, 300),
      ui::TextBoxRow("Text1(0)", "Nombre", 0, 600, 900, 300, 5),
      ui::ButtonRow("cmdDos", "Dos", 1200, 0, 900, 300),
  };
  design.tab_order = {"Text1(0)", "cmdUno"};
  design.initial_focus = "Text1(0)";
  return design;
}

TEST(BuilderTest, RefusesDesignSlips) {
  ui::WindowDesign twice = SmallDesign();
  twice.controls.push_back(ui::ButtonRow("cmdUno", "Otra vez", 0, 0, 10, 10));
  ui::WindowDesign unknown_tab = SmallDesign();
  unknown_tab.tab_order.push_back("cmdTres");
  ui::WindowDesign repeated_tab = SmallDesign();
  repeated_tab.tab_order.push_back("cmdUno");
  ui::WindowDesign unknown_focus = SmallDesign();
  unknown_focus.initial_focus = "Text1(9)";
  for (const ui::WindowDesign* design : {&twice, &unknown_tab, &repeated_tab, &unknown_focus}) {
    // The window is built in its constructor, so the declaration itself must throw. The design is
    // checked before any control is looked up.
    EXPECT_THROW(ui::BuiltWindow window(*design), std::invalid_argument);
  }
}

TEST(BuilderTest, ControlsLeftOutOfTheTabOrderComeLast) {
  ui::BuiltWindow window(SmallDesign());
  std::vector<std::string> order;
  for (QWidget* control : window.tab_order()) order.push_back(control->objectName().toStdString());
  EXPECT_EQ(order, (std::vector<std::string>{"Text1(0)", "cmdUno", "cmdDos"}));
}

TEST(BuilderTest, LookupsFindTheControlAsItsKindAndRefuseAnyOther) {
  ui::BuiltWindow window(ui::VentasDesign());
  controls::Label& total = window.Label("lblTotal");
  total.SetCaption("12.5");
  EXPECT_EQ(window.Label("lblTotal").text(), "12.5");
  controls::TextBox& quantity = window.TextBox("txtCantidad", 3);
  quantity.SetText("2");
  EXPECT_EQ(window.TextBox("txtCantidad(3)").text(), "2");
  // A name with an index and the full name with the index in brackets lead to the same object,
  // hence the comparison of addresses.
  EXPECT_EQ(&window.ComboBox("cmbProductos", 9), window.Control("cmbProductos(9)"));
  // Control answers null for an unknown name, while the typed lookups below throw, also when the
  // name exists but belongs to another kind.
  EXPECT_EQ(window.Control("cmdNada"), nullptr);

  EXPECT_THROW(window.Label("cmdVender"), std::out_of_range);
  EXPECT_THROW(window.Button("lblTotal"), std::out_of_range);
  EXPECT_THROW(window.TextBox("txtCantidad", 10), std::out_of_range);
  EXPECT_THROW(window.ListBox("cmbClientes"), std::out_of_range);
  EXPECT_THROW(window.SharedList("clientes"), std::out_of_range);
  ui::BuiltWindow clients(ui::ClientesDesign());
  EXPECT_NO_THROW(clients.ListBox("List1"));
  EXPECT_THROW(clients.ComboBox("List1"), std::out_of_range);
}

TEST(BuilderTest, ButtonClickRunsTheWiredHandler) {
  ui::BuiltWindow window(ui::ClientesDesign());
  int altas = 0;
  window.Button("cmdAltas").SetClickHandler([&] { ++altas; });
  window.Button("cmdAltas").click();
  // cmdBajas has no handler here; its click must leave the count at 1.
  window.Button("cmdBajas").click();
  EXPECT_EQ(altas, 1);
}

// In a dialog, Qt lets a default or auto-default button answer Enter pressed in another control,
// so both properties must be off.
TEST(BuilderTest, NoButtonIsTheDefaultOrAutoDefault) {
  for (auto design : {&ui::VentasDesign, &ui::ClientesDesign, &ui::ProductosDesign, &ui::ProveedoresDesign}) {
    ui::BuiltWindow window((*design)());
    for (ui::QtButton* button : window.findChildren<ui::QtButton*>()) {
      EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
      EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
  }
}

}  // namespace
