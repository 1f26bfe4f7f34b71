#pragma once
// The invoices window's controls without any window system (fake_controls.h,
// fake_printer.h), wired as the window builds them, for the tests of its logic.

#include "invoices/frm_facturas.h"
#include "support/fake_controls.h"
#include "support/fake_printer.h"
#include "support/scripted_message_box.h"

namespace testing_support {

struct FakeFacturas {
  FakeFacturas() = default;
  FakeFacturas(const FakeFacturas&) = delete;
  FakeFacturas& operator=(const FakeFacturas&) = delete;

  FakeTextBox txtBuscar, txtFecha, txtDias, txtDesde, txtHasta;
  FakeTable lstFacturas, lstLineas, lstCierre, lstVencimientos, lstSinFecha;
  FakeLabel lblLineas, lblCierre, lblVencimientos;
  FakeComboBox cmbPapel{false};
  ScriptedMessageBox messages;
  FakePrinter printer;
  FakeSaveFileDialog save_dialog;
  invoices::FacturasControls controls{&txtBuscar,       &lstFacturas, &lstLineas, &lblLineas, &cmbPapel,
                                      &txtFecha,        &lstCierre,   &lblCierre, &txtDias,   &lstVencimientos,
                                      &lblVencimientos, &lstSinFecha, &txtDesde,  &txtHasta,  &messages,
                                      &printer,         &save_dialog};
};

}  // namespace testing_support
