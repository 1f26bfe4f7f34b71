#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "gate/folder_gate.h"
#include "messages/folder_messages.h"
#include "messages/sale_messages.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "ventas_fixture.h"

#if QUELVARO_SERVER_TESTS
#include <functional>

#include "server/server_settings.h"
#include "server/server_store.h"
#include "support/case_name.h"
#endif

namespace sales_testing {
namespace {

using controls::kApplicationTitle;
using controls::MessageButtons;
using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::StoreKind;
using testing_support::WriteBytes;

TEST_P(Ventas, FirstStartReportsBothMissingFilesAndShowsInvoiceOne) {
  Open();
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[0].prompt, "Error al abrir la base de datos de clientes");
  EXPECT_EQ(messages_.shown[1].prompt, "Error al abrir la base de datos de productos");
  for (const auto& m : messages_.shown) {
    EXPECT_EQ(m.title, kApplicationTitle);
    EXPECT_EQ(m.buttons, MessageButtons::kOk);
  }
  EXPECT_EQ(caption("lblNumfactura"), "1");
  EXPECT_EQ(caption("lblFecha"), kToday);
  EXPECT_EQ(combo("cmbFormapago").Text(), "Efectivo");
  ASSERT_EQ(combo("cmbFormapago").Count(), 3);
  EXPECT_EQ(combo("cmbFormapago").ItemText(2), "Débito");
  EXPECT_EQ(combo("cmbClientes").Count(), 0);
  EXPECT_EQ(producto(0).Count(), 0);
  // Only the sales file is created by the start; the two lists do not create theirs.
  EXPECT_EQ(Files(), std::vector<std::string>{"ventas.dat"});
  EXPECT_TRUE(Data("ventas.dat").empty());
}

TEST_P(Ventas, NextInvoiceFollowsTheLastRecord) {
  struct {
    std::vector<std::string> numbers;
    const char* next;
  } const cases[] = {{{"41"}, "42"}, {{"12", "7"}, "8"}, {{"3", "abc"}, "1"}, {{}, "1"}, {{"999999999"}, "1000000000"}};
  for (const auto& c : cases) {
    Put("ventas.dat", VentasFile(c.numbers));
    Open();
    EXPECT_EQ(caption("lblNumfactura"), c.next) << c.numbers.size();
  }
}

TEST_P(Ventas, SurnamesAreSortedAndEachPicksItsOwnClientsCode) {
  Put("clientes.dat",
      ClientesFile(
          {{"1", "Zapata"}, {"2", "Alvarez"}, {"12", "Perez"}, {"4", "Alvarez"}, {"5", "  ñandu  "}, {"6", "Nuñez"}}));
  Put("productos.dat", {});
  Open();
  EXPECT_TRUE(messages_.shown.empty());
  ui::QtComboBox& clientes = combo("cmbClientes");
  std::vector<std::string> listed;
  for (int i = 0; i < clientes.Count(); ++i) listed.push_back(clientes.ItemText(i));
  // Spanish order: case and accents do not part names, ñ is a letter of its own after n.
  EXPECT_EQ(listed, (std::vector<std::string>{"Alvarez", "Alvarez", "Nuñez", "ñandu", "Perez", "Zapata"}));
  ASSERT_EQ(combo("cmbCodigoCliente").Count(), 6);
  EXPECT_EQ(combo("cmbCodigoCliente").ItemText(2), "12        ");

  // Each of the two equal surnames selects the code of its own record, in file order.
  struct {
    int entry;
    const char* code;
  } const picks[] = {{0, "2         "}, {1, "4         "}, {4, "12        "}, {5, "1         "}};
  for (const auto& pick : picks) {
    PickClient(pick.entry);
    EXPECT_EQ(clientes.SelectedIndex(), pick.entry);
    EXPECT_EQ(combo("cmbCodigoCliente").Text(), pick.code) << pick.entry;
  }
  // Typing a surname without picking it changes no code.
  clientes.lineEdit()->clear();
  QTest::keyClicks(clientes.lineEdit(), "Zapata");
  EXPECT_EQ(combo("cmbCodigoCliente").Text(), "1         ");
}

TEST_P(Ventas, RefreshRebuildsTheListsAndEmptiesTheInvoice) {
  Put("clientes.dat", ClientesFile({{"1", "Zapata"}, {"2", "Alvarez"}}));
  Put("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}, {"", "1", "1"}}));
  Open();
  PickClient(0);
  TypeLine(0, "2", "Vacuna");
  Click("cmdCalcularcosto");
  combo("cmbFormapago").SetText("Cheque");
  for (int refresh = 0; refresh < 3; ++refresh) Click("cmdRefresh");
  EXPECT_EQ(combo("cmbCodigoCliente").Count(), 2);
  EXPECT_EQ(combo("cmbClientes").Text(), "");
  EXPECT_EQ(combo("cmbCodigoCliente").Text(), "");
  EXPECT_EQ(combo("cmbFormapago").Text(), "Efectivo");
  EXPECT_EQ(combo("cmbFormapago").Count(), 3);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(producto(i).Text(), "");
    EXPECT_EQ(cantidad(i).Text(), "");
    EXPECT_EQ(caption("lblUnitario", i), "");
    EXPECT_EQ(caption("lblSubtotal", i), "");
    // The ten lists hold the same entries, the blank name among them.
    ASSERT_EQ(producto(i).Count(), 2);
    EXPECT_EQ(producto(i).ItemText(0), "");
    EXPECT_EQ(producto(i).ItemText(1), "Vacuna");
  }
  EXPECT_EQ(caption("lblTotal"), "");
}

TEST_P(Ventas, CalculationPricesLinesAndAddsTheShownSubtotals) {
  Put("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}, {"Collar", "3", "5"}, {"Peine", "12,50", "1"}}));
  Open();
  Click("cmdCalcularcosto");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(caption("lblSubtotal", i), "0");
  EXPECT_EQ(caption("lblTotal"), "0");

  TypeLine(0, "2", "Vacuna");
  TypeLine(1, "3", "Collar");
  TypeLine(2, "2 unidades", "Peine");
  TypeLine(3, "-1", "Collar");
  TypeLine(4, "dos", "Vacuna");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblUnitario", 0), "12.5      ");  // the price as stored, all ten characters
  EXPECT_EQ(caption("lblSubtotal", 0), "25");
  EXPECT_EQ(caption("lblSubtotal", 1), "9");
  EXPECT_EQ(caption("lblSubtotal", 2), "24");  // the comma ends the price: 12
  EXPECT_EQ(caption("lblSubtotal", 3), "-3");
  EXPECT_EQ(caption("lblSubtotal", 4), "0");
  EXPECT_EQ(caption("lblSubtotal", 5), "0");
  EXPECT_EQ(caption("lblTotal"), "55");
}

TEST_P(Ventas, PriceLookupMatchesTheTypedTextExactlyAndKeepsTheFormerPrice) {
  Put("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}, {"Vacuna", "14", "10"}, {"Pipeta", "7", "1"}}));
  Open();
  TypeLine(0, "1", "Vacuna");
  TypeLine(1, "1", "Pipeta");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblUnitario", 0), "14        ");  // the later of two equal names
  // A text that matches nothing keeps the unit price the line showed.
  for (const char* text : {"vacuna", "Vacuna ", " Vacuna", "Ninguno"}) {
    TypeLine(0, "3", text);
    Click("cmdCalcularcosto");
    EXPECT_EQ(caption("lblUnitario", 0), "14        ") << text;
    EXPECT_EQ(caption("lblSubtotal", 0), "42") << text;
  }
  // A quantity with no product keeps its unit price, empty after a refresh.
  TypeLine(1, "2", "");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblSubtotal", 1), "14");
  Click("cmdRefresh");
  TypeLine(1, "2", "");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblSubtotal", 1), "0");
}

TEST_P(Ventas, BlankProductNameMatchesAnEmptyLine) {
  Put("productos.dat", ProductosFile({{"", "5", "10"}}));
  Open();
  TypeLine(0, "2", "");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblUnitario", 0), "5         ");
  EXPECT_EQ(caption("lblSubtotal", 0), "10");
}

TEST_P(Ventas, HugeAmountsStayReadableNumbers) {
  Put("productos.dat", ProductosFile({{"Oro", "1E300", "1"}}));
  Open();
  TypeLine(0, "1E300", "Oro");
  TypeLine(1, "-1E300", "Oro");
  TypeLine(2, "1E300", "Oro");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblSubtotal", 0), "1.79769313486232E+308");
  EXPECT_EQ(caption("lblSubtotal", 1), "-1.79769313486232E+308");
  for (const char* label : {"lblTotal"}) {
    const double total = storage::ParseNumber(caption(label));
    EXPECT_TRUE(std::isfinite(total));
  }
}

// What one sale writes to the three files.
TEST_P(Ventas, SaleAppendsTheSaleAndItsLinesAndTakesTheStockOff) {
  Put("clientes.dat", ClientesFile({{"12", "Perez"}}));
  Put("productos.dat", ProductosFile({{"Vacuna antirrabica", "10", "10"},
                                      {"Vacuna ant", "1", "4"},
                                      {"Collar", "3", "05"},
                                      {"Vacuna antirrabica", "10", "1"}}));
  Put("ventas.dat", VentasFile({"4"}));
  Open();
  EXPECT_EQ(caption("lblNumfactura"), "5");
  PickClient(0);
  combo("cmbFormapago").lineEdit()->clear();
  QTest::keyClicks(combo("cmbFormapago").lineEdit(), "Transferencia bancaria");
  TypeLine(0, "2", "Vacuna antirrabica");
  TypeLine(1, "", "Collar");
  TypeLine(3, "123456789", "  Vacuna antirrabica ");
  TypeLine(5, "7", "");
  TypeLine(6, "1", "   ");
  Click("cmdVender");
  EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().prompt;

  storage::RegistroVenta venta;
  auto ventas = Data("ventas.dat");
  ASSERT_EQ(ventas.size(), 100u);
  std::copy(ventas.begin() + 50, ventas.end(), storage::RecordBytes(venta).begin());
  EXPECT_EQ(venta.NumFactura.Text(), "5         ");
  EXPECT_EQ(venta.Fecha.Text(), kToday);
  EXPECT_EQ(venta.CodigoCliente.Text(), "12        ");
  EXPECT_EQ(venta.FormaPago.Text(), "Transferen");
  EXPECT_EQ(venta.Total.Text(), "20        ");  // the third line takes no price: its text has spaces

  const auto lines = Data("detalleventas.dat");
  ASSERT_EQ(lines.size(), 4u * 27);
  std::vector<std::string> stored;
  for (size_t i = 0; i < lines.size(); i += 27) stored.emplace_back(lines.begin() + i, lines.begin() + i + 27);
  EXPECT_EQ(stored, (std::vector<std::string>{"5         Vacuna ant2      ", "5         Collar           ",
                                              "5           Vacuna a1234567", "5                   1      "}));

  // Both records named "Vacuna antirrabica" lose 2 and then 123456789; the record named
  // like the cut name is untouched; an empty quantity only rewrites the form of the stock.
  const auto productos = Data("productos.dat");
  auto stock = [&](int record) {
    return std::string(productos.begin() + record * 80 + 45, productos.begin() + record * 80 + 55);
  };
  EXPECT_EQ(stock(0), "-123456781");
  EXPECT_EQ(stock(1), "4         ");
  EXPECT_EQ(stock(2), "5         ");
  EXPECT_EQ(stock(3), "-123456790");

  // The window is ready for the next invoice.
  EXPECT_EQ(caption("lblNumfactura"), "6");
  EXPECT_EQ(producto(0).Text(), "");
  EXPECT_EQ(combo("cmbCodigoCliente").Text(), "");
}

TEST_P(Ventas, SaleWithoutClientOrLinesIsStillRecorded) {
  Put("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}}));
  Open();
  Click("cmdVender");
  const auto ventas = Data("ventas.dat");
  ASSERT_EQ(ventas.size(), 50u);
  EXPECT_EQ(std::string(ventas.begin() + 20, ventas.begin() + 30), std::string(10, ' '));
  EXPECT_EQ(std::string(ventas.begin() + 40, ventas.end()), "0         ");
  EXPECT_TRUE(Data("detalleventas.dat").empty());
  EXPECT_EQ(Data("productos.dat"), ProductosFile({{"Vacuna", "12.5", "10"}}));
  EXPECT_EQ(caption("lblNumfactura"), "2");
}

TEST_P(Ventas, SameProductOnTwoLinesLosesBothQuantities) {
  Put("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}}));
  Open();
  TypeLine(0, "1", "Vacuna");
  TypeLine(3, "2.5", "Vacuna");
  Click("cmdVender");
  EXPECT_EQ(Data("productos.dat"), ProductosFile({{"Vacuna", "12.5", "6.5"}}));
  EXPECT_EQ(Data("detalleventas.dat").size(), 2u * 27);
}

// Only in a folder, since they need what a server has no counterpart of: a disk that
// fails on cue, a folder in a data file's place, a sale's journal on disk.

// The third file of the sale cannot be written: all three stay as they were, the user
// is told which file failed and why, and the invoice stays on screen to try again.
TEST_F(VentasTest, SaleWhoseThirdFileFailsLeavesAllThreeAsBefore) {
  const auto productos = ProductosFile({{"Vacuna", "12.5", "10"}});
  const auto ventas = VentasFile({"4"});
  WriteBytes("productos.dat", productos);
  WriteBytes("ventas.dat", ventas);
  WriteBytes("detalleventas.dat", Bytes(std::string(27, 'd')));
  WriteBytes("clientes.dat", {});
  FaultInjectingFileSystem fs;
  Open(fs);
  ASSERT_TRUE(messages_.shown.empty());
  TypeLine(0, "2", "Vacuna");

  // The k-th write of the sale fails, for every k up to the first write to the products file.
  for (int64_t k = 1;; ++k) {
    fs.FailCall(Call::kWrite, k, ENOSPC);
    Click("cmdVender");
    ASSERT_TRUE(fs.fault_fired()) << "the sale never wrote the products file";
    EXPECT_EQ(ReadBytes("ventas.dat"), ventas) << k;
    EXPECT_EQ(ReadBytes("productos.dat"), productos) << k;
    EXPECT_EQ(ReadBytes("detalleventas.dat"), Bytes(std::string(27, 'd'))) << k;
    EXPECT_EQ(FilesHere(),
              (std::vector<std::string>{"clientes.dat", "detalleventas.dat", "productos.dat", "ventas.dat"}))
        << k;
    ASSERT_EQ(messages_.shown.size(), 1u) << k;
    EXPECT_NE(messages_.shown[0].prompt.find("\"" + fs.fired_call().file + "\""), std::string::npos)
        << messages_.shown[0].prompt;
    EXPECT_NE(messages_.shown[0].prompt.find("no queda espacio en el disco"), std::string::npos);
    messages_.shown.clear();
    if (fs.fired_call().file == "productos.dat") break;
  }
  EXPECT_EQ(caption("lblNumfactura"), "5");
  EXPECT_EQ(producto(0).Text(), "Vacuna");
  EXPECT_EQ(cantidad(0).Text(), "2");

  // Once the disk has room again, the same invoice goes through.
  fs.ClearFaults();
  Click("cmdVender");
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ReadBytes("productos.dat"), ProductosFile({{"Vacuna", "12.5", "8"}}));
  EXPECT_EQ(caption("lblNumfactura"), "6");
}

TEST_F(VentasTest, FailureMessageNamesTheFileAndTheReason) {
  WriteBytes("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}}));
  Open();
  messages_.shown.clear();
  TypeLine(0, "2", "Vacuna");
  // The sale lines' file cannot be opened: a folder stands in its place.
  std::filesystem::create_directory("detalleventas.dat");
  Click("cmdVender");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].title, kApplicationTitle);
  EXPECT_NE(messages_.shown[0].prompt.find("\"detalleventas.dat\""), std::string::npos) << messages_.shown[0].prompt;
  EXPECT_NE(messages_.shown[0].prompt.find("en su lugar hay una carpeta"), std::string::npos);
  EXPECT_EQ(ReadBytes("productos.dat"), ProductosFile({{"Vacuna", "12.5", "10"}}));
  EXPECT_TRUE(ReadBytes("ventas.dat").empty());
}

// A journal that is no journal (bytes of another program, a disk that garbled it):
// the start sets it aside, says so once with its new name, and the window works: it
// shows the next invoice, and a sale and the refresh after it go through in silence.
TEST_F(VentasTest, DamagedJournalIsSetAsideAtTheStartAndToldOnce) {
  WriteBytes("productos.dat", ProductosFile({{"Vacuna", "12.5", "10"}}));
  WriteBytes("ventas.dat", VentasFile({"4"}));
  WriteBytes("clientes.dat", {});
  WriteBytes("ventas.jnl.danado-1", Bytes("an earlier one"));
  WriteBytes(store::kJournalFile, Bytes("QVJOURN1 cut"));
  Open();
  ASSERT_EQ(messages_.prompts(),
            std::vector<std::string>{messages::SetAsideMessage(store::kJournalFile, "ventas.jnl.danado-2")});
  EXPECT_EQ(caption("lblNumfactura"), "5");
  EXPECT_EQ(ReadBytes("ventas.jnl.danado-1"), Bytes("an earlier one"));
  EXPECT_EQ(ReadBytes("ventas.jnl.danado-2"), Bytes("QVJOURN1 cut"));

  messages_.shown.clear();
  TypeLine(0, "2", "Vacuna");
  Click("cmdVender");
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(ReadBytes("productos.dat"), ProductosFile({{"Vacuna", "12.5", "8"}}));
  EXPECT_EQ(caption("lblNumfactura"), "6");
}

// A sale that a stop cut short: ventas.dat holds its record 5 and the products its
// stock, and its journal says how they were before it.
class HalfSale : public VentasTest {
 protected:
  void SetUp() override {
    WriteBytes("clientes.dat", {});
    storage::RollbackJournal journal;
    journal.Add(storage::BeforeImage("ventas.dat", true, static_cast<int64_t>(ventas_before.size())));
    journal.Add(storage::BeforeImage("detalleventas.dat", false, 0));
    storage::BeforeImage products("productos.dat", true, static_cast<int64_t>(products_before.size()));
    products.AddRegion(0, products_before);
    journal.Add(std::move(products));
    ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
    WriteBytes("ventas.dat", VentasFile({"4", "5"}));
    WriteBytes("detalleventas.dat", Bytes(std::string(27, 'd')));
    WriteBytes("productos.dat", ProductosFile({{"Vacuna", "12.5", "7"}}));
  }
  void ExpectUndone() {
    EXPECT_EQ(ReadBytes("ventas.dat"), ventas_before);
    EXPECT_EQ(ReadBytes("productos.dat"), products_before);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"clientes.dat", "productos.dat", "ventas.dat"}));
  }
  const std::vector<uint8_t> ventas_before = VentasFile({"4"});
  const std::vector<uint8_t> products_before = ProductosFile({{"Vacuna", "12.5", "10"}});
};

// The refresh undoes it before it reads anything, and says so: the user learns that
// the sale is not recorded, and the number shown is the one it would have had.
TEST_F(HalfSale, IsUndoneByTheRefreshAndTold) {
  Open();
  EXPECT_EQ(messages_.prompts(), std::vector<std::string>{messages::kSaleUndone});
  ExpectUndone();
  EXPECT_EQ(caption("lblNumfactura"), "5");
}

// The disk refuses to cut the files back now: the refresh says so, and the number it
// shows is the one that the undo leaves, not the one after the half sale's. Once the
// disk works, the next sale undoes the half one first and takes that number: none is
// skipped.
TEST_F(HalfSale, ThatCannotBeUndoneIsToldAndNotCountedByTheRefresh) {
  FaultInjectingFileSystem fs;
  fs.FailFrom(Call::kTruncate, 1, EIO);
  Open(fs);
  ASSERT_EQ(messages_.shown.size(), 1u) << testing::PrintToString(messages_.prompts());
  EXPECT_EQ(messages_.shown[0].prompt.rfind(messages::kSaleNotUndoneYet, 0), 0u) << messages_.shown[0].prompt;
  EXPECT_NE(messages_.shown[0].prompt.find("error de lectura o escritura en el disco"), std::string::npos);
  EXPECT_EQ(caption("lblNumfactura"), "5");

  fs.ClearFaults();
  messages_.shown.clear();
  TypeLine(0, "2", "Vacuna");
  Click("cmdVender");
  EXPECT_TRUE(messages_.shown.empty()) << testing::PrintToString(messages_.prompts());
  const auto sale =
      storage::RecordFromBytes<storage::RegistroVenta>(storage::RecordOfImage(ReadBytes("ventas.dat"), 2, 50));
  EXPECT_EQ(sale.NumFactura.Trimmed(), "5");
  EXPECT_EQ(ReadBytes("ventas.dat").size(), 100u);
  EXPECT_EQ(ReadBytes("productos.dat"), ProductosFile({{"Vacuna", "12.5", "8"}}));
  EXPECT_EQ(caption("lblNumfactura"), "6");
}

// The total adds the subtotals as they are shown: two lines whose products are each
// shown as 0.1 add up to 0.2, not to the sum of the two exact products.
TEST_P(Ventas, TotalAddsTheSubtotalsAsShown) {
  Put("productos.dat", ProductosFile({{"Gasa", "1", "10"}}));
  Put("clientes.dat", {});
  Open();
  TypeLine(0, "0.1000000000000004", "Gasa");
  TypeLine(1, "0.1000000000000004", "Gasa");
  Click("cmdCalcularcosto");
  EXPECT_EQ(caption("lblSubtotal", 0), "0.1");
  EXPECT_EQ(caption("lblSubtotal", 1), "0.1");
  EXPECT_EQ(caption("lblTotal"), "0.2");
}

INSTANTIATE_TEST_SUITE_P(Folder, Ventas, ::testing::Values(StoreKind::kFolder));
#if QUELVARO_SERVER_TESTS
INSTANTIATE_TEST_SUITE_P(Server, Ventas, ::testing::Values(StoreKind::kServer));

// A server that the desk cannot use at all is told once at the load, by its first
// step: the lists and the next invoice number are not asked for after it.
struct UnusableServer {
  const char* what;
  testing_support::TestDatabase::Made made;
  std::string more_settings;  // after the database's own connection string
  std::function<std::string(const std::string& server)> message;
  friend void PrintTo(const UnusableServer& c, std::ostream* os) { *os << c.what; }
};

class UnusableServerAtTheLoad : public ::testing::TestWithParam<UnusableServer> {};

TEST_P(UnusableServerAtTheLoad, IsToldOnce) {
  testing_support::TestDatabase db(GetParam().made);
  const server::ServerChoice choice = server::SettingsFromText(db.conninfo() + " " + GetParam().more_settings);
  ASSERT_EQ(choice.place, server::DataPlace::kServer);
  testing_support::InMemoryFileSystem folder;
  server::ServerStore data(choice.settings, folder);
  testing_support::ScriptedMessageBox box;
  ui::VentasForm form(data, box, nullptr, [] { return std::string(kToday); });
  form.show();
  form.Load();
  EXPECT_EQ(box.prompts(), std::vector<std::string>{GetParam().message(data.server())});
}

const UnusableServer kUnusable[] = {
    {"a database never prepared", testing_support::TestDatabase::Made::kEmpty, "",
     [](const std::string& server) {
       return "No se pudo leer la lista de clientes. La base de datos del servidor \"" + server +
              "\" no está preparada para el programa: quien administra el servidor debe ejecutar "
              "\"quelvaro-datos preparar\" (relation \"quelvaro_esquema\" does not exist).";
     }},
    {"no server at the socket", testing_support::TestDatabase::Made::kPrepared, "host=/nonexistent",
     [](const std::string& server) {
       return "No se pudo leer la lista de clientes. No se pudo conectar con el servidor de datos \"" + server +
              "\": el servidor no acepta conexiones. Compruebe que el servidor está en marcha y que el nombre y el "
              "puerto del servidor son los correctos (connection to server on socket \"/nonexistent/.s.PGSQL." +
              server.substr(server.find(':') + 1, server.find(',') - server.find(':') - 1) +
              "\" failed: No such file or directory).";
     }},
};

INSTANTIATE_TEST_SUITE_P(Server, UnusableServerAtTheLoad, ::testing::ValuesIn(kUnusable),
                         [](const ::testing::TestParamInfo<UnusableServer>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });
#endif

}  // namespace
}  // namespace sales_testing
