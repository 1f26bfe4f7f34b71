// Every action of the four windows, driven through their real widgets, with each of
// its file-system calls made to go wrong in turn, in every way a disk goes wrong there
// (an error, a short write, a rename or removal that happened but reported failure, a
// disk that fills up or goes away from that call on). After each run: one Spanish
// message naming the file and the reason; every data file as it was or as a completed
// step of the action left it, judged record by record against a model of the steps;
// a sale in all three files or in none; no temporary file; a catalog window's list,
// selection and boxes as they were, or as the completed step left them; and the action
// done again with the fault gone, then a listing, work as they do without any fault.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

#include "catalogs/catalog_settings.h"
#include "messages/catalog_texts.h"
#include "messages/status_messages.h"
#include "reliability/record_model.h"
#include "storage/records.h"
#include "store/file_store.h"
#include "support/fault_injecting_file_system.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"
#include "ui/form_opener.h"
#include "ui/ventas_form.h"

namespace reliability {
namespace {

using controls::kApplicationTitle;
using controls::MessageAnswer;
using testing_support::Call;
using testing_support::CallName;
using testing_support::CallRecord;
using testing_support::Fault;
using testing_support::FaultKind;
using testing_support::FaultKindName;
using testing_support::Join;
using testing_support::Record;
using testing_support::ScratchDir;
using testing_support::ScriptedMessageBox;
using testing_support::ShownMessage;

constexpr const char* kToday = "22/12/2026";

enum class Window { kVentas, kClientes, kProductos, kProveedores };
enum class Action { kRefresh, kCalcular, kVender, kVerLista, kClick, kAltas, kModificar, kBajasYes, kBajasNo, kStock };
enum class Start { kWhole, kPartial };

const char* WindowName(Window w) {
  switch (w) {
    case Window::kVentas:
      return "Ventas";
    case Window::kClientes:
      return "Clientes";
    case Window::kProductos:
      return "Productos";
    case Window::kProveedores:
      return "Proveedores";
  }
  return "?";
}

// For the names that CTest shows.
void PrintTo(Window w, std::ostream* os) { *os << WindowName(w); }

const char* ActionName(Action a) {
  switch (a) {
    case Action::kRefresh:
      return "Actualizar";
    case Action::kCalcular:
      return "CalcularCosto";
    case Action::kVender:
      return "EfectuarVenta";
    case Action::kVerLista:
      return "VerLista";
    case Action::kClick:
      return "List1Click";
    case Action::kAltas:
      return "DarDeAlta";
    case Action::kModificar:
      return "Modificar";
    case Action::kBajasYes:
      return "DarDeBajaSi";
    case Action::kBajasNo:
      return "DarDeBajaNo";
    case Action::kStock:
      return "ChequearStock";
  }
  return "?";
}

std::string DataFileOf(Window w) {
  switch (w) {
    case Window::kClientes:
      return "clientes.dat";
    case Window::kProductos:
      return "productos.dat";
    case Window::kProveedores:
      return "proveedores.dat";
    case Window::kVentas:
      break;
  }
  return "ventas.dat";
}

// ---------------------------------------------------------------- starting folders

// The first 60 percent of a record: a file whose length is no whole number of records.
Image Partial(const Image& record) { return Image(record.begin(), record.begin() + record.size() * 6 / 10); }

Image Cliente(const char* code, const char* name, const char* surname) {
  return Record(storage::ClienteLayout(), {code, name, surname, "Toby", "01/02/2026", "vacunado"});
}

Image Producto(const char* code, const char* name, const char* price, const char* stock, const char* minimum) {
  return Record(storage::ProductoLayout(), {code, name, price, stock, minimum, "12/2027", "7"});
}

Image Proveedor(const char* code, const char* company) {
  return Record(storage::ProveedorLayout(), {code, "4444-5555", company, "alimento"});
}

Image Venta(const char* number, const char* date, const std::string& client, const char* total) {
  return Record(storage::VentaLayout(), {number, date, client, "Efectivo", total});
}

Image Linea(const char* number, const char* product, const char* quantity) {
  return Record(storage::DetalleVentaLayout(), {number, product, quantity});
}

// Three records of a catalog, in the order Diaz, Baez, Castro, and a fourth one.
Image CatalogRecord(Window w, const char* code, const char* name) {
  switch (w) {
    case Window::kClientes:
      return Cliente(code, "Ana", name);
    case Window::kProductos:
      return Producto(code, name, "2.5", code[0] == '3' ? "1" : "9", "5");
    case Window::kProveedores:
      return Proveedor(code, name);
    case Window::kVentas:
      break;
  }
  return {};
}

// The sales window's folder; the catalogs' files hold a few records too, and every
// data file of the folder is checked after every run.
Folder SalesFolder(Start start) {
  Folder f;
  f["clientes.dat"] = Join({Cliente("1", "Ana", "Baez"), Cliente("2", "Eva", "Castro")});
  f["productos.dat"] = Join({Producto("P1", "Collar", "3", "4", "1"), Producto("P2", "Vacuna", "12.5", "10", "2")});
  f["proveedores.dat"] = Proveedor("7", "Distribuidora Sur");
  f["ventas.dat"] = Join({Venta("1", "01/12/2026", "2", "9"), Venta("2", "02/12/2026", "1", "25")});
  f["detalleventas.dat"] = Join({Linea("1", "Collar", "3"), Linea("2", "Vacuna", "2")});
  if (start == Start::kPartial) {
    // Less than half a record at the end: the count leaves it out and the next append
    // lands on it.
    const Image half_sale = Venta("9", "09/12/2026", "2", "99");
    f["ventas.dat"] = Join({f["ventas.dat"], Image(half_sale.begin(), half_sale.begin() + 20)});
    const Image half_line = Linea("9", "Collar", "1");
    f["detalleventas.dat"] = Join({f["detalleventas.dat"], Image(half_line.begin(), half_line.begin() + 13)});
  }
  return f;
}

// The sale that the sweep records: client Baez (code 1), 2 x Vacuna and 3 x Collar.
Folder SaleDone(const Folder& before) {
  Folder f = before;
  f["ventas.dat"] = Appended(before.at("ventas.dat"), Venta("3", kToday, "1", "34"));
  f["detalleventas.dat"] =
      Appended(Appended(before.at("detalleventas.dat"), Linea("3", "Vacuna", "2")), Linea("3", "Collar", "3"));
  Image products = before.at("productos.dat");
  products = Overwritten(products, 1, Producto("P1", "Collar", "3", "1", "1"));
  products = Overwritten(products, 2, Producto("P2", "Vacuna", "12.5", "8", "2"));
  f["productos.dat"] = products;
  return f;
}

// ---------------------------------------------------------------- the windows

class World {
 public:
  World() = default;
  ~World() {
    ventas.reset();
    windows.reset();
  }

  void Open(Window w) {
    window = w;
    switch (w) {
      case Window::kVentas:
        ventas = std::make_unique<ui::VentasForm>(data, messages, windows.get(), [] { return std::string(kToday); });
        ventas->show();
        ventas->Load();
        return;
      case Window::kClientes:
        return windows->Show("frmClientes");
      case Window::kProductos:
        return windows->Show("frmProductos");
      case Window::kProveedores:
        return windows->Show("frmProveedores");
    }
  }

  ui::BuiltWindow& form() const {
    switch (window) {
      case Window::kVentas:
        return *ventas;
      case Window::kClientes:
        return *windows->Catalog("frmClientes");
      case Window::kProductos:
        return *windows->Catalog("frmProductos");
      case Window::kProveedores:
        return *windows->Catalog("frmProveedores");
    }
    throw std::logic_error("window");
  }

  void Press(const char* button) { QTest::mouseClick(&form().Button(button), Qt::LeftButton); }

  void ClickEntry(int row) {
    ui::QtListBox& list = form().ListBox("List1");
    const QModelIndex index = list.model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no entry " << row;
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
  }

  void Type(QLineEdit& box, const std::string& ascii) {
    box.clear();
    QTest::keyClicks(&box, QString::fromStdString(ascii));
  }
  void TypeBox(int i, const std::string& ascii) { Type(form().TextBox("Text1", i), ascii); }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (int i = 0; HasBox(i); ++i) out.push_back(form().TextBox("Text1", i).Text());
    return out;
  }
  bool HasBox(int i) const {
    try {
      (void)form().TextBox("Text1", i);
      return true;
    } catch (const std::out_of_range&) {
      return false;
    }
  }
  std::vector<std::string> Entries() const {
    const ui::QtListBox& list = form().ListBox("List1");
    std::vector<std::string> out;
    for (int32_t k = 0; k < list.Count(); ++k) out.push_back(list.Item(k));
    return out;
  }
  int Selected() const { return form().ListBox("List1").SelectedIndex(); }

  // Listed in the order of destruction's reverse: the windows go before what they use.
  ScratchDir dir;
  testing_support::FaultInjectingFileSystem fs;
  ScriptedMessageBox messages;
  store::FileStore data{fs};
  std::unique_ptr<ui::FormOpener> windows = std::make_unique<ui::FormOpener>(data, messages);
  std::unique_ptr<ui::VentasForm> ventas;
  Window window = Window::kVentas;
};

// ---------------------------------------------------------------- scenarios

struct Scenario {
  Window window;
  Action action;
  Start start;
};

std::string ScenarioName(const Scenario& s) {
  return std::string(WindowName(s.window)) + "_" + ActionName(s.action) +
         (s.start == Start::kPartial ? "_PartialRecord" : "");
}

// What the folder was when the action started and the states it may leave.
struct Expectation {
  Folder before;
  std::vector<Folder> allowed;
};

// Builds the folder, opens the window (no fault is armed yet) and does what the user
// does before the click: types, picks, selects.
Expectation Prepare(World& w, const Scenario& s) {
  Expectation e;
  if (s.window == Window::kVentas) {
    WriteFolder(SalesFolder(s.start));
    w.Open(Window::kVentas);
    if (s.action != Action::kRefresh) {
      ui::QtComboBox& clientes = w.ventas->ComboBox("cmbClientes");
      clientes.setFocus();
      clientes.SetSelectedIndex(-1);
      QTest::keyClick(&clientes, Qt::Key_Down);  // Baez, code 1
      w.Type(w.ventas->TextBox("txtCantidad", 0), "2");
      w.Type(*w.ventas->ComboBox("cmbProductos", 0).lineEdit(), "Vacuna");
      w.Type(w.ventas->TextBox("txtCantidad", 1), "3");
      w.Type(*w.ventas->ComboBox("cmbProductos", 1).lineEdit(), "Collar");
    }
    e.before = ReadDataFiles();
    e.allowed = {e.before};
    if (s.action == Action::kVender) e.allowed.push_back(SaleDone(e.before));
    return e;
  }

  const std::string file = DataFileOf(s.window);
  const size_t length = RecordLengthOf(file);
  const KeyField key = NameFieldOf(file);
  const Image diaz = CatalogRecord(s.window, "3", "Diaz"), baez = CatalogRecord(s.window, "1", "Baez"),
              castro = CatalogRecord(s.window, "2", "Castro");
  Folder folder = SalesFolder(Start::kWhole);
  // The half record has the greatest name, so the listing at the window's load leaves
  // it where it is, half.
  folder[file] = s.start == Start::kPartial
                     ? Join({diaz, baez, castro, Partial(CatalogRecord(s.window, "4", "Zapata"))})
                     : Join({diaz, baez, castro});
  if (s.action == Action::kStock) {
    folder[file] = Join({Producto("1", "Vacuna", "3", "1", "5"), Producto("2", "Gasa", "3", "9", "5"),
                         Producto("3", "Pipeta", "3", "", "2")});
    if (s.start == Start::kPartial) folder[file] = Join({folder[file], Partial(Producto("4", "Suero", "3", "0", "4"))});
  }
  WriteFolder(folder);
  w.Open(s.window);

  const bool partial = s.start == Start::kPartial;
  Image record;
  int64_t selected = 0;
  switch (s.action) {
    case Action::kVerLista:
      // Out of order again, so that the listing has to rewrite the file; the half
      // record now has the least name, so the sort moves it and writes it whole.
      WriteFolder({{file, partial ? Join({diaz, baez, castro, Partial(CatalogRecord(s.window, "4", "Abad"))})
                                  : Join({diaz, baez, castro})}});
      break;
    case Action::kClick:
      w.ClickEntry(0);
      break;
    case Action::kAltas: {
      const storage::RecordLayout& layout = testing_support::LayoutOfFile(file);
      std::vector<std::string> texts;
      for (size_t i = 0; i < layout.fields.size(); ++i) {
        texts.push_back(i == layout.name_field ? "Aguirre" : "n" + std::to_string(i));
        w.TypeBox(static_cast<int>(i), texts.back());
      }
      record = Record(layout, texts);
      break;
    }
    case Action::kModificar: {
      // The half record, when there is one; it is written back whole.
      const int row = partial ? 3 : 2;
      w.ClickEntry(row);
      w.TypeBox(static_cast<int>(s.window == Window::kClientes ? 2 : s.window == Window::kProductos ? 1 : 2), "Alba");
      selected = row + 1;
      break;
    }
    case Action::kBajasYes:
    case Action::kBajasNo:
      w.ClickEntry(1);
      selected = 2;
      break;
    default:
      break;
  }

  e.before = ReadDataFiles();
  const Image b = e.before.at(file);
  auto with = [&](const Image& image) {
    Folder f = e.before;
    f[file] = image;
    return f;
  };
  e.allowed = {e.before};
  switch (s.action) {
    case Action::kVerLista:
      e.allowed.push_back(with(ExchangeSorted(b, length, key)));
      break;
    case Action::kAltas: {
      const Image appended = Appended(b, record);
      e.allowed.push_back(with(appended));
      e.allowed.push_back(with(ExchangeSorted(appended, length, key)));
      break;
    }
    case Action::kModificar: {
      // The record as the boxes hold it: the clicked record with its new name.
      Image changed = ReadRecord(b, selected, length);
      std::fill_n(changed.begin() + static_cast<ptrdiff_t>(key.offset), key.width, uint8_t{' '});
      std::copy_n("Alba", 4, changed.begin() + static_cast<ptrdiff_t>(key.offset));
      const Image written = Overwritten(b, selected, changed);
      e.allowed.push_back(with(written));
      if (s.window == Window::kClientes) e.allowed.push_back(with(ExchangeSorted(written, length, key)));
      break;
    }
    case Action::kBajasYes: {
      const Image dropped = Rewritten(b, length, selected);
      e.allowed.push_back(with(dropped));
      e.allowed.push_back(with(ExchangeSorted(dropped, length, key)));
      break;
    }
    case Action::kBajasNo: {
      const Image kept = Rewritten(b, length, 0);
      e.allowed.push_back(with(kept));
      e.allowed.push_back(with(ExchangeSorted(kept, length, key)));
      break;
    }
    default:
      break;
  }
  return e;
}

void Act(World& w, const Scenario& s) {
  switch (s.action) {
    case Action::kRefresh:
      return w.Press("cmdRefresh");
    case Action::kCalcular:
      return w.Press("cmdCalcularcosto");
    case Action::kVender:
      return w.Press("cmdVender");
    case Action::kVerLista:
      return w.Press("cmdVerlista");
    case Action::kClick:
      return w.ClickEntry(s.start == Start::kPartial ? 3 : 1);
    case Action::kAltas:
      return w.Press("cmdAltas");
    case Action::kModificar:
      return w.Press("cmdModificar");
    case Action::kBajasYes:
      w.messages.answers = {MessageAnswer::kYes};
      return w.Press("cmdBajas");
    case Action::kBajasNo:
      w.messages.answers = {MessageAnswer::kNo};
      return w.Press("cmdBajas");
    case Action::kStock:
      return w.Press("cmdStock");
  }
}

// ---------------------------------------------------------------- one run

// What a catalog window shows: its list, the selected entry and the boxes.
struct Shown {
  std::vector<std::string> entries;
  int selected = -1;
  std::vector<std::string> boxes;
};

Shown ShownBy(const World& w) { return {w.Entries(), w.Selected(), w.Boxes()}; }

// A failed action leaves the catalog window as it was: the list, its selection and
// the boxes. A record that could not be read is no longer selected, so that
// "Modificar" cannot write the boxes over it. Where the action's own step was done and
// only the listing after it failed, the window shows that step: the boxes emptied
// after an addition or a modification, the deleted record's entry gone from the list.
// Where a rewritten file took the data file's place and only making that safe failed,
// the change is there: the window goes on as it does without a fault, its list the
// file as it now stands. A listing that could not look for a sale's journal goes on
// unsorted: the window is then as the action leaves it without a fault (`done_boxes`),
// its list the file in file order; where the disk is gone and that reading fails too,
// as after a failed listing. Whatever the window shows, each entry stands for the
// record of its place in the file as it now is (a modified record under its former name).
void CheckWindowAfterFailure(const Scenario& s, const Shown& before, const Shown& after,
                             const std::vector<std::string>& done_boxes, const std::string& told, bool disk_gone,
                             const Image& file_before, const Image& file_now, const std::string& context) {
  const std::string file = DataFileOf(s.window);
  const std::vector<std::string> file_entries = NameEntries(file_now, RecordLengthOf(file), NameFieldOf(file));
  auto starts = [&](const char* lead) { return told.rfind(lead, 0) == 0; };
  const bool unsorted = starts(messages::kUnsortedListing);
  const bool replaced = starts(messages::kSortedButNotSafe) || starts(messages::kDeletedButNotSafe) ||
                        starts(messages::kRewrittenButNotSafe) ||
                        told.find(messages::kSortedButNotSafe) != std::string::npos;
  const bool step_done = unsorted || replaced || told.find("pero no se pudo actualizar la lista") != std::string::npos;
  // A file that the action changed is never shown as it was: each entry stands for the
  // record of its place in the file as it now is.
  if (file_now != file_before || step_done) {
    EXPECT_LE(after.entries.size(), file_entries.size()) << context << ": the list has entries past the file's records";
    for (size_t k = 0; k < std::min(after.entries.size(), file_entries.size()); ++k) {
      // A modified record keeps its former name in the list until the next listing.
      if (s.action == Action::kModificar && static_cast<int>(k) == before.selected) continue;
      EXPECT_EQ(after.entries[k], file_entries[k]) << context << ": entry " << k << " stands for another record";
    }
  }
  if (!step_done) {
    EXPECT_EQ(after.entries, before.entries) << context;
    EXPECT_EQ(after.selected, s.action == Action::kClick ? -1 : before.selected) << context;
    EXPECT_EQ(after.boxes, before.boxes) << context;
    return;
  }
  if ((unsorted || replaced) && !disk_gone) {
    EXPECT_EQ(after.entries, file_entries) << context << ": the list after the step";
    EXPECT_EQ(after.boxes, done_boxes) << context << ": the boxes after the step";
    return;
  }
  if (replaced) return;  // the disk went away after the change: what could be shown is checked above
  std::vector<std::string> entries = before.entries;
  if (s.action == Action::kBajasYes) entries.erase(entries.begin() + before.selected);
  EXPECT_EQ(after.entries, entries) << context << ": the list after the step";
  const bool emptied = s.action == Action::kAltas || s.action == Action::kModificar;
  EXPECT_EQ(after.boxes, emptied ? std::vector<std::string>(before.boxes.size()) : before.boxes)
      << context << ": the boxes after the step";
}

// The files in the working folder besides the data files: none may stay behind.
std::vector<std::string> OtherFilesHere() {
  std::vector<std::string> others;
  for (const std::string& name : testing_support::FilesHere()) {
    const auto& data = DataFileNames();
    if (std::find(data.begin(), data.end(), name) == data.end()) others.push_back(name);
  }
  return others;
}

bool SameMessage(const ShownMessage& a, const ShownMessage& b) {
  return a.prompt == b.prompt && a.title == b.title && a.buttons == b.buttons;
}

// What a run without any fault shows and leaves.
struct Baseline {
  std::vector<CallRecord> calls;
  std::vector<ShownMessage> messages;
  Folder after;
  std::vector<std::string> boxes;
};

struct Tally {
  int64_t faults = 0;
  int64_t runs_with_losses = 0;
};

// The figures a window shows after the listing that follows a run.
void CheckListingShowsTheFiles(World& w, const Scenario& s, const std::string& context, bool* lost) {
  const Folder before_listing = ReadDataFiles();
  w.messages.shown.clear();
  if (s.window == Window::kVentas) {
    w.Press("cmdRefresh");
    EXPECT_TRUE(w.messages.shown.empty()) << context << ": " << w.messages.shown.front().prompt;
    const Image& ventas = before_listing.at("ventas.dat");
    const int64_t count = RoundedCount(static_cast<int64_t>(ventas.size()), 50);
    const std::string last =
        count > 0 ? storage::Cp1252ToUtf8(std::span<const uint8_t>(ReadRecord(ventas, count, 50).data(), 10))
                  : std::string();
    EXPECT_EQ(w.ventas->Label("lblNumfactura").Caption(), storage::FormatNumber(storage::ParseNumber(last) + 1))
        << context;
    EXPECT_EQ(ReadDataFiles(), before_listing) << context << ": the refresh changed a file";
    return;
  }
  w.Press("cmdVerlista");
  for (const auto& m : w.messages.shown) ADD_FAILURE() << context << ": the listing afterwards told: " << m.prompt;
  const std::string file = DataFileOf(s.window);
  const size_t length = RecordLengthOf(file);
  Folder expected = before_listing;
  expected[file] = ExchangeSorted(before_listing.at(file), length, NameFieldOf(file));
  const std::string differences = FolderDifferences(ReadDataFiles(), {expected});
  if (!differences.empty()) {
    *lost = true;
    ADD_FAILURE() << context << ": the listing afterwards: " << differences;
  }
  EXPECT_EQ(w.Entries(), NameEntries(ReadDataFiles().at(file), length, NameFieldOf(file))) << context;
}

// Runs the scenario once with `fault` armed; false when the fault never fired (the
// action makes fewer calls than fault.at).
bool RunOnce(const Scenario& s, const Fault& fault, const Baseline& base, Tally* tally) {
  World w;
  const Expectation e = Prepare(w, s);
  const bool catalog = s.window != Window::kVentas;
  const Shown shown_before = catalog ? ShownBy(w) : Shown{};
  w.messages.shown.clear();
  w.fs.Arm(fault);
  Act(w, s);
  w.fs.ClearFaults();
  if (!w.fs.fault_fired()) return false;
  ++tally->faults;

  const CallRecord& first = w.fs.fired_call();
  std::ostringstream label;
  label << ScenarioName(s) << ", call " << fault.at << " (" << CallName(w.fs.log()[fault.at - 1].call) << " "
        << w.fs.log()[fault.at - 1].file << ") " << FaultKindName(fault.kind) << " with error " << fault.error
        << (fault.kind == FaultKind::kShortWrite ? ", " + std::to_string(fault.partial_bytes) + " bytes written" : "");
  const std::string context = label.str();
  bool lost = false;

  // One message tells of the failure, besides the action's own messages.
  std::vector<ShownMessage> told;
  std::vector<ShownMessage> own;
  for (const auto& m : w.messages.shown) {
    const bool normal = std::any_of(base.messages.begin(), base.messages.end(),
                                    [&](const ShownMessage& b) { return SameMessage(m, b); });
    (normal ? own : told).push_back(m);
  }
  // A disk that stays gone fails each of the refresh's three independent readings,
  // and each says so; any other fault is told once.
  const bool disk_gone = fault.kind == FaultKind::kDiskGone;
  if (told.size() != 1 && !(disk_gone && !told.empty())) {
    ADD_FAILURE() << context << ": " << told.size() << " failure messages";
    for (const auto& m : told) ADD_FAILURE() << "  told: " << m.prompt;
  } else {
    EXPECT_EQ(told[0].title, kApplicationTitle) << context;
    // A disk that stays gone fails every call after the first; the message may name any of them.
    const bool names_a_failed_file =
        disk_gone ? std::any_of(
                        w.fs.failed_files().begin(), w.fs.failed_files().end(),
                        [&](const std::string& f) { return told[0].prompt.find("\"" + f + "\"") != std::string::npos; })
                  : told[0].prompt.find("\"" + first.file + "\"") != std::string::npos;
    EXPECT_TRUE(names_a_failed_file) << context << ": " << told[0].prompt;
    for (const auto& m : told) {
      EXPECT_NE(m.prompt.find(messages::SystemReason(w.fs.fired_error())), std::string::npos)
          << context << ": " << m.prompt;
    }
    if (catalog) {
      CheckWindowAfterFailure(s, shown_before, ShownBy(w), base.boxes, told[0].prompt, disk_gone,
                              e.before.at(DataFileOf(s.window)), ReadDataFiles().at(DataFileOf(s.window)), context);
    }
  }
  // The action's own messages, in their order, and no other.
  size_t next = 0;
  for (const auto& m : own) {
    while (next < base.messages.size() && !SameMessage(base.messages[next], m)) ++next;
    EXPECT_LT(next, base.messages.size()) << context << ": out of order: " << m.prompt;
    ++next;
  }

  // The files, as the failed click left them.
  const Folder left = ReadDataFiles();
  const std::vector<std::string> scratch = ScratchFilesHere();
  const bool journal_left = std::find(scratch.begin(), scratch.end(), "ventas.jnl") != scratch.end();
  if (!disk_gone) {
    EXPECT_EQ(OtherFilesHere(), std::vector<std::string>{}) << context << ": left behind";
  }
  // A sale that could not even be undone waits for its journal; it is judged after
  // the next action below, which undoes it.
  if (!(disk_gone && journal_left)) {
    const std::string differences = FolderDifferences(left, e.allowed);
    if (!differences.empty()) {
      lost = true;
      ADD_FAILURE() << context << ":\n" << differences;
    }
  }

  // The fault is gone: the same click again, where nothing of it was done, does what
  // it does without any fault. A listing that could not look for a sale's journal
  // shows the file in its order and lets the action end: there is nothing to redo.
  // Nor is there after a rewrite that took the data file's place (its bytes may be the
  // same as before) and only could not be made safe.
  auto told_starts = [&](const char* lead) { return !told.empty() && told[0].prompt.rfind(lead, 0) == 0; };
  const bool went_on = told_starts(messages::kUnsortedListing) || told_starts(messages::kRewrittenButNotSafe) ||
                       told_starts(messages::kDeletedButNotSafe);
  if (!went_on && (left == e.before || journal_left)) {
    w.messages.shown.clear();
    Act(w, s);
    for (size_t k = 0; k < std::max(w.messages.shown.size(), base.messages.size()); ++k) {
      const bool same =
          k < w.messages.shown.size() && k < base.messages.size() && SameMessage(w.messages.shown[k], base.messages[k]);
      if (!same) {
        ADD_FAILURE() << context << ": done again, message " << k << " is "
                      << (k < w.messages.shown.size() ? w.messages.shown[k].prompt : "(none)") << " instead of "
                      << (k < base.messages.size() ? base.messages[k].prompt : "(none)");
        break;
      }
    }
    const std::string differences = FolderDifferences(ReadDataFiles(), {base.after});
    if (!differences.empty()) {
      lost = true;
      ADD_FAILURE() << context << ": done again:\n" << differences;
    }
    if (s.action == Action::kClick) {
      EXPECT_EQ(w.Boxes(), base.boxes) << context;
    }
    if (!disk_gone) {
      EXPECT_EQ(OtherFilesHere(), std::vector<std::string>{}) << context << ": done again, left behind";
    }
  }
  CheckListingShowsTheFiles(w, s, context, &lost);
  const std::vector<std::string> after = ScratchFilesHere();
  EXPECT_EQ(std::count(after.begin(), after.end(), std::string("ventas.jnl")), 0)
      << context << ": the journal outlived the next action";
  if (lost) ++tally->runs_with_losses;
  return true;
}

Baseline RunWithoutFault(const Scenario& s) {
  World w;
  const Expectation e = Prepare(w, s);
  w.messages.shown.clear();
  w.fs.Arm({});
  Act(w, s);
  Baseline base{w.fs.log(), w.messages.shown, ReadDataFiles(), {}};
  if (w.window != Window::kVentas) base.boxes = w.Boxes();
  // Without any fault the action leaves its last step, and says nothing of failures.
  EXPECT_EQ(base.after, e.allowed.back())
      << ScenarioName(s) << ": " << FolderDifferences(base.after, {e.allowed.back()});
  for (const auto& m : base.messages) EXPECT_EQ(m.prompt.find("No se pudo"), std::string::npos) << m.prompt;
  EXPECT_EQ(OtherFilesHere(), std::vector<std::string>{}) << ScenarioName(s);
  // Nothing that the action made may be lost in a power cut after it told the user.
  EXPECT_EQ(testing_support::ChangesNotMadeDurable(base.calls), "") << ScenarioName(s);
  return base;
}

// The ways call k may go wrong, by its kind.
std::vector<Fault> FaultsAt(int64_t k, Call call) {
  std::vector<Fault> faults;
  for (int error : {EACCES, ENOSPC, EIO}) faults.push_back({FaultKind::kFailOnce, k, error, 0});
  switch (call) {
    case Call::kWrite:
      for (size_t bytes : {size_t{1}, size_t{13}, size_t{61}})
        faults.push_back({FaultKind::kShortWrite, k, ENOSPC, bytes});
      faults.push_back({FaultKind::kFailOnce, k, EFBIG, 0});
      faults.push_back({FaultKind::kDiskFull, k, ENOSPC, 0});
      break;
    case Call::kRename:
      for (int error : {EXDEV, EBUSY}) faults.push_back({FaultKind::kFailOnce, k, error, 0});
      faults.push_back({FaultKind::kDoneThenFail, k, EIO, 0});
      break;
    case Call::kRemove:
      faults.push_back({FaultKind::kFailOnce, k, EBUSY, 0});
      faults.push_back({FaultKind::kDoneThenFail, k, EIO, 0});
      break;
    case Call::kFlush:
      faults.push_back({FaultKind::kDoneThenFail, k, EIO, 0});
      break;
    case Call::kOpen:
      faults.push_back({FaultKind::kFailOnce, k, EMFILE, 0});
      break;
    default:
      break;
  }
  faults.push_back({FaultKind::kDiskGone, k, EIO, 0});
  return faults;
}

Tally Sweep(const Scenario& s) {
  const Baseline base = RunWithoutFault(s);
  Tally tally;
  EXPECT_FALSE(base.calls.empty()) << ScenarioName(s);
  for (int64_t k = 1;; ++k) {
    // Calls before k are those of the run without a fault, so call k is of its kind.
    const Call call = k <= static_cast<int64_t>(base.calls.size()) ? base.calls[k - 1].call : Call::kOpen;
    bool fired_any = false;
    for (const Fault& fault : FaultsAt(k, call)) {
      if (RunOnce(s, fault, base, &tally)) fired_any = true;
      if (testing::Test::HasFatalFailure()) return tally;
    }
    if (!fired_any) {
      // No call is left to fail: the action made k - 1 calls.
      EXPECT_EQ(k - 1, static_cast<int64_t>(base.calls.size())) << ScenarioName(s);
      break;
    }
  }
  return tally;
}

std::vector<Scenario> ScenariosOf(Window window) {
  std::vector<Scenario> out;
  std::vector<Action> actions;
  if (window == Window::kVentas) {
    actions = {Action::kRefresh, Action::kCalcular, Action::kVender};
  } else {
    actions = {Action::kVerLista,  Action::kClick,    Action::kAltas,
               Action::kModificar, Action::kBajasYes, Action::kBajasNo};
    if (window == Window::kProductos) actions.push_back(Action::kStock);
  }
  for (Action a : actions) {
    for (Start start : {Start::kWhole, Start::kPartial}) out.push_back({window, a, start});
  }
  return out;
}

class FaultSweep : public testing::TestWithParam<Window> {};

TEST_P(FaultSweep, EveryFailingCallOfEveryActionLosesNothing) {
  Tally total;
  std::printf("%-42s %8s %8s\n", "action", "faults", "losses");
  for (const Scenario& s : ScenariosOf(GetParam())) {
    const Tally t = Sweep(s);
    std::printf("%-42s %8lld %8lld\n", ScenarioName(s).c_str(), static_cast<long long>(t.faults),
                static_cast<long long>(t.runs_with_losses));
    total.faults += t.faults;
    total.runs_with_losses += t.runs_with_losses;
    if (HasFatalFailure()) break;
  }
  std::printf("%s window: %lld faults injected, %lld runs with anything lost\n", WindowName(GetParam()),
              static_cast<long long>(total.faults), static_cast<long long>(total.runs_with_losses));
  std::fflush(stdout);
  EXPECT_GT(total.faults, 0);
  EXPECT_EQ(total.runs_with_losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, FaultSweep,
                         testing::Values(Window::kVentas, Window::kClientes, Window::kProductos, Window::kProveedores),
                         [](const auto& p) { return std::string(WindowName(p.param)); });

}  // namespace
}  // namespace reliability
