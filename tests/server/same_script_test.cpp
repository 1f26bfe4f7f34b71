// One desk's day, the same script of window actions on both stores: the sales window
// and the three catalog windows through their real widgets, first on a folder's files,
// then on a database of its own. One desk on a server must give the same windows and
// messages as a folder, and, once the real `quelvaro-datos exportar` has written the
// server's data out, the same five files byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/desk_data.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"
#include "support/server_files.h"
#include "support/type_as_user.h"
#include "ui/catalog_form.h"
#include "ui/form_opener.h"
#include "ui/ventas_form.h"

namespace {

namespace fs = std::filesystem;
using controls::MessageAnswer;
using testing_support::DataFiles;
using testing_support::DeskData;
using testing_support::StoreKind;

constexpr const char* kToday = "02/01/2027";

// What the desk saw, in order: every message (title, buttons, prompt) and, after each
// step, what the step's window shows.
using Transcript = std::vector<std::string>;

class Desk {
 public:
  explicit Desk(store::Store& data)
      : windows_(data, messages_), ventas_(data, messages_, &windows_, [] { return std::string(kToday); }) {
    messages_.on_show = [this](const testing_support::ShownMessage& m) {
      seen.push_back("message [" + m.title + "] " + std::to_string(static_cast<int>(m.buttons)) + ": " + m.prompt);
    };
    ventas_.show();
    ventas_.Load();
    NoteSale("started");
  }

  Transcript seen;

  // The catalog windows, opened from the sales window's buttons.
  ui::CatalogForm& Clientes() { return Opened("cmdFormularioClientes", windows_.Catalog("frmClientes")); }
  ui::CatalogForm& Productos() { return Opened("cmdFormularioProd", windows_.Catalog("frmProductos")); }
  ui::CatalogForm& Proveedores() { return Opened("cmdProveedores", windows_.Catalog("frmProveedores")); }

  void Add(ui::CatalogForm& form, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) Type(form.TextBox("Text1", static_cast<int>(i)), fields[i]);
    Press(form, "cmdAltas");
    NoteList(form, "alta");
  }
  // Clicks entry `row` and types `text` into box `box`, then "Modificar item señalado".
  void Modify(ui::CatalogForm& form, int row, int box, const std::string& text) {
    ClickEntry(form, row);
    Type(form.TextBox("Text1", box), text);
    Press(form, "cmdModificar");
    NoteList(form, "modificar");
  }
  void Delete(ui::CatalogForm& form, int row) {
    ClickEntry(form, row);
    messages_.answers = {MessageAnswer::kYes};
    Press(form, "cmdBajas");
    NoteList(form, "baja");
  }
  void List(ui::CatalogForm& form) {
    Press(form, "cmdVerlista");
    NoteList(form, "ver lista");
  }
  void CheckStock() {
    Press(Productos(), "cmdStock");
    seen.push_back("stock checked");
  }

  // One sale: the client picked from the surname list (none when negative), the payment
  // typed, the lines typed; priced, then recorded.
  void Sell(int client, const std::string& payment, const std::vector<std::pair<std::string, std::string>>& lines) {
    Press(ventas_, "cmdRefresh");
    if (client >= 0) {
      ui::QtComboBox& clientes = ventas_.ComboBox("cmbClientes");
      clientes.setFocus();
      clientes.SetSelectedIndex(-1);
      for (int i = 0; i <= client; ++i) QTest::keyClick(&clientes, Qt::Key_Down);
    }
    if (!payment.empty()) Type(*ventas_.ComboBox("cmbFormapago").lineEdit(), payment);
    for (size_t i = 0; i < lines.size(); ++i) {
      Type(ventas_.TextBox("txtCantidad", static_cast<int>(i)), lines[i].second);
      Type(*ventas_.ComboBox("cmbProductos", static_cast<int>(i)).lineEdit(), lines[i].first);
    }
    Press(ventas_, "cmdCalcularcosto");
    NoteSale("priced");
    Press(ventas_, "cmdVender");
    NoteSale("sold");
  }

 private:
  ui::CatalogForm& Opened(const char* button, ui::CatalogForm* open) {
    if (!open) {
      Press(ventas_, button);
      NoteList(*Current(button), "opened");
    }
    return *Current(button);
  }
  ui::CatalogForm* Current(const char* button) {
    const std::string b = button;
    ui::CatalogForm* form = b == "cmdFormularioClientes" ? windows_.Catalog("frmClientes")
                            : b == "cmdFormularioProd"   ? windows_.Catalog("frmProductos")
                                                         : windows_.Catalog("frmProveedores");
    if (!form) throw std::logic_error(b + " opened no window");
    return form;
  }

  static void Press(ui::BuiltWindow& window, const char* button) {
    QTest::mouseClick(&window.Button(button), Qt::LeftButton);
  }
  static void Type(QLineEdit& field, const std::string& text) { testing_support::TypeAsUser(field, text); }
  static void ClickEntry(ui::CatalogForm& form, int row) {
    ui::QtListBox& list = form.ListBox("List1");
    const QModelIndex index = list.model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no entry " << row;
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
  }

  void NoteList(ui::CatalogForm& form, const std::string& step) {
    const ui::QtListBox& list = form.ListBox("List1");
    std::string line = form.windowTitle().toStdString() + " " + step + ":";
    for (int32_t k = 0; k < list.Count(); ++k) line += " [" + list.Item(k) + "]";
    line += " selected " + std::to_string(list.SelectedIndex()) + " boxes";
    for (size_t i = 0; i < form.settings().layout->fields.size(); ++i) {
      line += " [" + form.TextBox("Text1", static_cast<int>(i)).Text() + "]";
    }
    seen.push_back(line);
  }
  void NoteSale(const std::string& step) {
    std::string line = "Ventas " + step + ": factura " + ventas_.Label("lblNumfactura").Caption() + " total [" +
                       ventas_.Label("lblTotal").Caption() + "] subtotales";
    for (int i = 0; i < 10; ++i) line += " [" + ventas_.Label("lblSubtotal", i).Caption() + "]";
    line += " clientes " + std::to_string(ventas_.ComboBox("cmbClientes").Count()) + " productos " +
            std::to_string(ventas_.ComboBox("cmbProductos", 0).Count());
    seen.push_back(line);
  }

  testing_support::ScriptedMessageBox messages_;
  ui::FormOpener windows_;
  ui::VentasForm ventas_;
};

// The script: altas in the three catalogs (each second one sorting before the first),
// a modification and a deletion in each, several sales, one product sold below its
// minimum and one past its stock, the stock check, and each catalog listed again.
Transcript RunTheDay(store::Store& data) {
  Desk desk(data);
  ui::CatalogForm& clientes = desk.Clientes();
  desk.Add(clientes, {"C01", "María José", "Zúñiga", "Toby", "03/05/2021", "Vacuna antirrábica al día"});
  desk.Add(clientes, {"C02", "Ana", "Benítez", "Ñata", "", "Gata persa"});
  desk.Add(clientes, {"C03", "Luis", "Alvarez", "Rex"});
  desk.Modify(clientes, 1, 2, "Castro");  // Benítez
  desk.Delete(clientes, 0);               // Alvarez

  ui::CatalogForm& productos = desk.Productos();
  desk.Add(productos, {"V001", "Vacuna triple felina", "12.5", "10", "8", "31/12/2026", "PR01"});
  desk.Add(productos, {"A002", "Champú antipulgas", "3.75", "20", "5", "", "PR02"});
  desk.Add(productos, {"C003", "Collar", "3", "2", "1", "", "PR01"});
  desk.Add(productos, {"G004", "Gasa", "1", "100", "", "", ""});
  desk.Modify(productos, 1, 2, "4.5");  // the collar's price, in place
  desk.List(productos);
  desk.Delete(productos, 2);  // Gasa

  ui::CatalogForm& proveedores = desk.Proveedores();
  desk.Add(proveedores, {"PR01", "0341 155 123456", "Laboratorios Peñalba", "Vacunas y antiparasitario"});
  desk.Add(proveedores, {"PR02", "4444", "Droguería Sur", "Champú"});
  desk.Add(proveedores, {"PR03", "5555", "Accesorios Norte", "Collares"});
  desk.Modify(proveedores, 1, 1, "4455");  // Droguería Sur
  desk.Delete(proveedores, 0);             // Accesorios Norte

  desk.Sell(1, "Tarjeta", {{"Vacuna triple felina", "3"}, {"Champú antipulgas", "2"}});
  desk.Sell(0, "", {{"Collar", "5"}, {"Vacuna triple felina", "1"}});
  desk.Sell(-1, "Cheque", {});
  desk.Sell(1, "Efectivo", {{"Champú antipulgas", "1.5"}, {"Ninguno", "2"}, {"Collar", "1"}});
  desk.CheckStock();
  desk.List(clientes);
  desk.List(productos);
  desk.List(proveedores);
  return desk.seen;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The server's data as the real `quelvaro-datos exportar` writes them, run from a desk's
// folder whose quelvaro.servidor names the database.
DataFiles ExportedByTheTool(const testing_support::TestDatabase& db) {
  testing_support::ScratchDir desk;
  testing_support::WriteBytes("quelvaro.servidor",
                              testing_support::Bytes("# the test's database\n" + db.conninfo() + "\n"));
  const std::string command = Quoted(QUELVARO_DATOS_PROGRAM) + " exportar copia </dev/null >salida.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::vector<uint8_t> said = testing_support::ReadBytes("salida.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::string(said.begin(), said.end());
  fs::current_path("copia");
  DataFiles files = testing_support::FilesInFolder();
  fs::current_path(desk.path());
  return files;
}

TEST(SameScript, OneDeskOnAServerSeesAndLeavesWhatAFolderDoes) {
  Transcript in_folder;
  DataFiles folder_files;
  {
    testing_support::ScratchDir desk_folder;
    DeskData folder(StoreKind::kFolder);
    in_folder = RunTheDay(folder.store());
    folder_files = testing_support::FilesInFolder();
  }
  Transcript on_server;
  DataFiles server_files;
  {
    testing_support::ScratchDir desk_folder;
    DeskData server(StoreKind::kServer);
    on_server = RunTheDay(server.store());
    server_files = ExportedByTheTool(server.database());
  }

  EXPECT_EQ(on_server, in_folder);
  // Compared one by one, so that a difference names its file.
  for (const auto& [name, bytes] : folder_files) {
    const auto found = server_files.find(name);
    ASSERT_NE(found, server_files.end()) << name << " was not exported";
    EXPECT_EQ(found->second, bytes) << name;
  }
  EXPECT_EQ(server_files.size(), folder_files.size());

  // The day did what it was written to do: the five files, four sales numbered from 1,
  // and the stock check found the two products below their minimum.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : folder_files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"clientes.dat", "detalleventas.dat", "productos.dat", "proveedores.dat",
                                             "ventas.dat"}));
  const std::vector<uint8_t>& ventas = folder_files["ventas.dat"];
  ASSERT_EQ(ventas.size(), 4u * storage::VentaLayout().length);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ventas[static_cast<size_t>(k) * storage::VentaLayout().length], static_cast<uint8_t>('1' + k));
  }
  auto shown = [&](const std::string& line) { return std::count(in_folder.begin(), in_folder.end(), line); };
  EXPECT_EQ(shown("message [Comprobando stock...] 0: El stock de Vacuna triple felina es menor que el stock mínimo"),
            1);
  EXPECT_EQ(shown("message [Comprobando stock...] 0: El stock de Collar es menor que el stock mínimo"), 1);
}

}  // namespace
