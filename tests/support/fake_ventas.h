#pragma once
// The sales window's controls without any window system (fake_controls.h), wired as
// the window builds them, for the tests of its logic where no Qt runs or none is wanted.

#include <string>

#include "sales/frm_ventas.h"
#include "support/fake_controls.h"
#include "support/scripted_message_box.h"

namespace testing_support {

struct FakeVentas {
  FakeVentas() {
    lblNumfactura.SetCaption("1");  // as the window's design has it
    controls = {&lblNumfactura, &lblFecha, &cmbClientes, &cmbCodigoCliente, &cmbFormapago, {}, {},
                &lista,         {},        {},           &lblTotal,         &messages};
    for (int i = 0; i < sales::kLines; ++i) {
      controls.txtCantidad[i] = &txtCantidad[i];
      controls.cmbProductos[i] = &cmbProductos[i];
      controls.lblUnitario[i] = &lblUnitario[i];
      controls.lblSubtotal[i] = &lblSubtotal[i];
    }
  }
  FakeVentas(const FakeVentas&) = delete;
  FakeVentas& operator=(const FakeVentas&) = delete;

  // The user types a line of the invoice.
  void TypeLine(int line, const std::string& quantity, const std::string& product) {
    txtCantidad[line].SetText(quantity);
    cmbProductos[line].SetText(product);
  }

  FakeLabel lblNumfactura, lblFecha, lblTotal;
  FakeComboBox cmbClientes, cmbCodigoCliente{false}, cmbFormapago{false};
  FakeTextBox txtCantidad[sales::kLines];
  FakeComboBox cmbProductos[sales::kLines];
  FakeSharedComboList lista{{&cmbProductos[0], &cmbProductos[1], &cmbProductos[2], &cmbProductos[3], &cmbProductos[4],
                             &cmbProductos[5], &cmbProductos[6], &cmbProductos[7], &cmbProductos[8], &cmbProductos[9]}};
  FakeLabel lblUnitario[sales::kLines], lblSubtotal[sales::kLines];
  ScriptedMessageBox messages;
  sales::VentasControls controls;
};

}  // namespace testing_support
