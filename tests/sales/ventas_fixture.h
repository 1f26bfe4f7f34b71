#pragma once
// The sales window, built with its real widgets, in a fresh working folder.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "storage/records.h"
#include "store/file_store.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"
#include "ui/ventas_form.h"

namespace sales_testing {

struct Cliente {
  std::string codigo;
  std::string apellido;
};

struct Producto {
  std::string detalle;
  std::string precio;
  std::string stock;
};

std::vector<uint8_t> ClientesFile(const std::vector<Cliente>& clientes);
std::vector<uint8_t> ProductosFile(const std::vector<Producto>& productos);
std::vector<uint8_t> VentasFile(const std::vector<std::string>& invoice_numbers);

class VentasTest : public ::testing::Test {
 protected:
  VentasTest();

  // Builds the window and runs its load, as start-up does.
  void Open(storage::FileSystem& fs = storage::RealFileSystem());

  ui::QtComboBox& combo(const char* name) { return form_->comboBox(name); }
  ui::QtComboBox& producto(int line) { return form_->comboBox("cmbProductos", line); }
  ui::QtTextBox& cantidad(int line) { return form_->textBox("txtCantidad", line); }
  std::string caption(const char* name) { return form_->label(name).Caption(); }
  std::string caption(const char* array, int i) { return form_->label(array, i).Caption(); }
  void Click(const char* button) { QTest::mouseClick(&form_->button(button), Qt::LeftButton); }
  // The user types into a line of the invoice.
  void TypeLine(int line, const std::string& quantity, const std::string& product);
  // The user opens the surname list and picks entry `index` with the arrow keys.
  void PickClient(int index);

  testing_support::ScratchDir dir_;
  testing_support::ScriptedMessageBox messages_;
  std::unique_ptr<store::FileStore> data_;
  std::unique_ptr<ui::VentasForm> form_;
};

inline constexpr const char* kToday = "22/12/2026";

}  // namespace sales_testing
