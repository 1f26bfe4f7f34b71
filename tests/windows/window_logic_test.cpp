// The window logic, without Qt, on the Windows file system: a catalog sorted, added to
// and deleted from (each sort and deletion replaces the data file, which Windows refuses
// while any handle, the program's own included, holds it open), and a sale from the
// sales window.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "catalogs/catalog_window.h"
#include "sales/frm_ventas.h"
#include "storage/file_system.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/fake_controls.h"
#include "support/fake_ventas.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"

namespace windows_tests {
namespace {

using controls::MessageAnswer;
using testing_support::FakeComboBox;
using testing_support::FakeLabel;
using testing_support::FakeListBox;
using testing_support::FakeTextBox;
using testing_support::FilesHere;
using testing_support::Join;
using testing_support::ReadBytes;
using testing_support::Record;
using testing_support::ScratchDir;
using testing_support::ScriptedMessageBox;
using testing_support::WriteBytes;

// Only the code and surname vary; the other four values are the ones Type() enters, so a client
// typed into the window can be compared byte for byte with a record built here.
std::vector<uint8_t> Cliente(const std::string& codigo, const std::string& apellido) {
  return Record(storage::ClienteLayout(), {codigo, "Ana", apellido, "Toby", "03/05/2021", ""});
}

std::vector<uint8_t> Producto(const std::string& detalle, const std::string& precio, const std::string& stock) {
  return Record(storage::ProductoLayout(), {"P", detalle, precio, stock, "1", "", "PR01"});
}

// Members are built in declaration order, so window_ has to stay last: its initializer calls
// Controls(), which takes the addresses of list_, messages_ and each box, and it is handed data_
// as well.
class ClientesWindowTest : public ::testing::Test {
 protected:
  ClientesWindowTest() : window_(catalogs::ClientesSettings(), Controls(), data_) {}

  catalogs::CatalogControls Controls() {
    catalogs::CatalogControls c{&list_, {}, &messages_};
    // These pointers go into the vector's own storage, so boxes_ must not grow or be reassigned
    // once window_ exists.
    for (auto& box : boxes_) c.Text1.push_back(&box);
    return c;
  }

  void Type(const std::string& codigo, const std::string& apellido) {
    const std::vector<std::string> fields = {codigo, "Ana", apellido, "Toby", "03/05/2021", ""};
    // The index is unchecked: the list above needs the layout's field order and no more entries
    // than boxes_, which has one box per field of ClienteLayout().
    for (size_t i = 0; i < fields.size(); ++i) boxes_[i].SetText(fields[i]);
  }

  // Chooses the list entry of a surname, as a click on it does.
  void Choose(const std::string& apellido) {
    // Entries are compared without their padding. With a repeated surname the last match stays
    // selected; with none the selection is left as it was, and the click still runs.
    for (int32_t i = 0; i < list_.Count(); ++i) {
      if (storage::Trim(list_.Item(i)) == apellido) list_.SetSelectedIndex(i);
    }
    window_.List1_Click();
  }

  ScratchDir dir_;
  store::FileStore data_{storage::RealFileSystem()};
  FakeListBox list_;
  std::vector<FakeTextBox> boxes_ = std::vector<FakeTextBox>(storage::ClienteLayout().fields.size());
  ScriptedMessageBox messages_;
  catalogs::CatalogWindow window_;
};

TEST_F(ClientesWindowTest, SortsAddsAndDeletesThroughTheReplace) {
  // Stored out of surname order on purpose: Zuniga, Benitez. With Gomez added and Benitez deleted,
  // the file must end as Gomez, Zuniga, which shows the sort as well as both edits.
  WriteBytes("clientes.dat", Join({Cliente("C1", "Zuniga"), Cliente("C2", "Benitez")}));
  window_.Form_Load();
  Type("C3", "Gomez");
  window_.cmdAltas_Click();
  Choose("Benitez");
  // Queued before the click, because the question is asked and answered inside cmdBajas_Click().
  messages_.answers.push_back(MessageAnswer::kYes);
  window_.cmdBajas_Click();

  ASSERT_EQ(messages_.shown.size(), 1u) << messages_.prompts().back();
  EXPECT_EQ(ReadBytes("clientes.dat"), Join({Cliente("C3", "Gomez"), Cliente("C1", "Zuniga")}));
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
}

TEST_F(ClientesWindowTest, ADeletionWhileAnotherProgramHoldsTheFileChangesNothing) {
  // Already in surname order, so the sort on loading yields these same bytes and the final
  // comparison isolates the deletion.
  const auto before = Join({Cliente("C2", "Benitez"), Cliente("C1", "Zuniga")});
  WriteBytes("clientes.dat", before);
  window_.Form_Load();
  Choose("Benitez");
  // Opened only after Form_Load(), whose sort must still be able to replace the file. As a local
  // it closes before the fixture's dir_ is destroyed.
  std::unique_ptr<storage::File> other;
  ASSERT_TRUE(storage::RealFileSystem().Open("clientes.dat", storage::OpenMode::kReadOnly, &other).ok());
  messages_.answers.push_back(MessageAnswer::kYes);
  window_.cmdBajas_Click();

  // The first message is the confirmation, the second the refusal.
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_NE(messages_.shown[1].prompt.find("\"clientes.dat\": el archivo está en uso."), std::string::npos)
      << messages_.shown[1].prompt;
  EXPECT_EQ(ReadBytes("clientes.dat"), before);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"clientes.dat"});
}

class VentasWindowTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  testing_support::FakeVentas window_;
};

TEST_F(VentasWindowTest, RecordsASaleInItsThreeFiles) {
  WriteBytes("clientes.dat", Join({Cliente("C1", "Zuniga"), Cliente("C2", "Benitez")}));
  WriteBytes("productos.dat", Join({Producto("Vacuna", "12.5", "10"), Producto("Collar", "3.75", "20")}));
  store::FileStore data(storage::RealFileSystem());
  // A fixed date makes the bytes expected in ventas.dat repeatable.
  sales::frmVentas form(window_.controls, data, nullptr, [] { return std::string("22/12/2026"); });
  form.Form_Load();
  ASSERT_TRUE(window_.cmbClientes.Pick("Zuniga"));
  form.cmbClientes_Click();
  ASSERT_TRUE(window_.cmbProductos[0].Pick("Vacuna"));
  window_.txtCantidad[0].SetText("3");
  ASSERT_TRUE(window_.cmbProductos[1].Pick("Collar"));
  window_.txtCantidad[1].SetText("2");
  form.cmdCalcularcosto_Click();
  // 3 x 12.5 + 2 x 3.75 = 37.5 + 7.5 = 45.
  EXPECT_EQ(window_.lblTotal.Caption(), "45");
  form.cmdVender_Click();

  EXPECT_EQ(window_.messages.prompts(), std::vector<std::string>{});
  // With no ventas.dat beforehand the sale takes number 1, so the label has moved on to the next
  // one.
  EXPECT_EQ(window_.lblNumfactura.Caption(), "2");
  EXPECT_EQ(ReadBytes("ventas.dat"), Record(storage::VentaLayout(), {"1", "22/12/2026", "C1", "Efectivo", "45"}));
  // One record per product line, both tied to the sale by its number, 1.
  EXPECT_EQ(ReadBytes("detalleventas.dat"), Join({Record(storage::DetalleVentaLayout(), {"1", "Vacuna", "3"}),
                                                  Record(storage::DetalleVentaLayout(), {"1", "Collar", "2"})}));
  // Only the stock changes: 10 - 3 = 7 and 20 - 2 = 18.
  EXPECT_EQ(ReadBytes("productos.dat"), Join({Producto("Vacuna", "12.5", "7"), Producto("Collar", "3.75", "18")}));
  EXPECT_EQ(FilesHere(),
            (std::vector<std::string>{"clientes.dat", "detalleventas.dat", "productos.dat", "ventas.dat"}));
}

}  // namespace
}  // namespace windows_tests
