#pragma once
// The sales window, built with its real widgets, in a fresh working folder, on the
// folder's files or on a database of its own (support/desk_data.h).

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "storage/records.h"
#include "store/file_store.h"
#include "support/desk_data.h"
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
  explicit VentasTest(testing_support::StoreKind kind = testing_support::StoreKind::kFolder);

  // Builds the window and runs its load, as start-up does; in a folder, its files are
  // reached through `fs`.
  void Open(storage::FileSystem& fs = storage::RealFileSystem());

  // The data as the five files hold them (support/desk_data.h).
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { desk_.Put(name, bytes); }
  std::vector<uint8_t> Data(const std::string& name) const { return desk_.Bytes(name); }
  std::vector<std::string> Files() const { return desk_.Files(); }

  ui::QtComboBox& combo(const char* name) { return form_->ComboBox(name); }
  ui::QtComboBox& producto(int line) { return form_->ComboBox("cmbProductos", line); }
  ui::QtTextBox& cantidad(int line) { return form_->TextBox("txtCantidad", line); }
  std::string caption(const char* name) { return form_->Label(name).Caption(); }
  std::string caption(const char* array, int i) { return form_->Label(array, i).Caption(); }
  void Click(const char* button) { QTest::mouseClick(&form_->Button(button), Qt::LeftButton); }
  // The user types into a line of the invoice.
  void TypeLine(int line, const std::string& quantity, const std::string& product);
  // The user opens the surname list and picks entry `index` with the arrow keys.
  void PickClient(int index);

  testing_support::ScratchDir dir_;
  testing_support::DeskData desk_;
  testing_support::ScriptedMessageBox messages_;
  std::unique_ptr<store::FileStore> file_store_;
  std::unique_ptr<ui::VentasForm> form_;
};

// The same tests on each store: its parameter.
class Ventas : public ::testing::WithParamInterface<testing_support::StoreKind>, public VentasTest {
 protected:
  Ventas() : VentasTest(GetParam()) {}
};

inline constexpr const char* kToday = "22/12/2026";

}  // namespace sales_testing
