// The sales window's logic on a server, with controls of no window system: what it
// tells the user of a sale that took another number than the one shown, of lists it
// could not read, of a server out of reach, and of a sale whose outcome was lost with
// the connection (a proxy between the desk and the server loses the answer to its
// COMMIT, support/commit_cutting_proxy.h), at the moment and after the program is
// started again. Each sentence word for word; the data as the five files hold them.

#include <gtest/gtest.h>

#include <memory>

#include "messages/sale_messages.h"
#include "messages/status_messages.h"
#include "messages/ventas_texts.h"
#include "sales/frm_ventas.h"
#include "server/server_store.h"
#include "support/case_name.h"
#include "support/commit_cutting_proxy.h"
#include "support/fake_ventas.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/server_files.h"
#include "support/unknown_sale_cases.h"

namespace sales {
namespace {

using testing_support::CommitCuttingProxy;
using testing_support::DataFiles;
using testing_support::Join;
using testing_support::Record;
using Commit = CommitCuttingProxy::Commit;

constexpr const char* kToday = "22/12/2026";

// Vaccines at 3 each.
std::vector<uint8_t> Venta(const std::string& invoice, const std::string& client, int quantity) {
  return Record(storage::VentaLayout(), {invoice, kToday, client, "Efectivo", std::to_string(3 * quantity)});
}
std::vector<uint8_t> Line(const std::string& invoice, const std::string& quantity) {
  return Record(storage::DetalleVentaLayout(), {invoice, "Vacuna", quantity});
}
std::vector<uint8_t> Products(int vaccines) {
  return Record(storage::ProductoLayout(), {"1", "Vacuna", "3", std::to_string(vaccines)});
}

// Invoice 1 recorded; one client, one product.
DataFiles Before() {
  return {{"clientes.dat", Record(storage::ClienteLayout(), {"C7", "Ana", "Perez", "Toby"})},
          {"productos.dat", Products(100)},
          {"ventas.dat", Venta("1", "C0", 1)},
          {"detalleventas.dat", Line("1", "1")}};
}

// After these sales of vaccines (invoice, client, quantity), each recorded once.
struct Sold {
  std::string invoice;
  std::string client;
  int quantity;
};
DataFiles After(const std::vector<Sold>& sales) {
  DataFiles data = Before();
  int vaccines = 100;
  for (const Sold& sale : sales) {
    const auto venta = Venta(sale.invoice, sale.client, sale.quantity);
    const auto line = Line(sale.invoice, std::to_string(sale.quantity));
    data["ventas.dat"].insert(data["ventas.dat"].end(), venta.begin(), venta.end());
    data["detalleventas.dat"].insert(data["detalleventas.dat"].end(), line.begin(), line.end());
    vaccines -= sale.quantity;
  }
  data["productos.dat"] = Products(vaccines);
  return data;
}

// One desk's sales window on the server, through the proxy, in a folder of its own.
class VentasOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, Before());
    ASSERT_FALSE(proxy_.dir().empty());
  }

  // The program starts (again) on the desk's folder, and its window loads.
  void Start() {
    form_.reset();
    window_ = std::make_unique<testing_support::FakeVentas>();
    store_ = std::make_unique<server::ServerStore>(proxy_.SettingsFor(db_), folder_);
    form_ = std::make_unique<frmVentas>(window_->controls, *store_, nullptr, [] { return std::string(kToday); });
    form_->Form_Load();
  }
  // The user picks the client and sells `quantity` vaccines.
  void Prepare(const std::string& quantity) {
    ASSERT_TRUE(window_->cmbClientes.Pick("Perez"));
    form_->cmbClientes_Click();
    window_->TypeLine(0, quantity, "Vacuna");
  }
  std::vector<std::string> Told() {
    std::vector<std::string> told = window_->messages.prompts();
    window_->messages.shown.clear();
    return told;
  }
  // The server goes out of reach: every connection, the desk's too, is cut.
  void ServerGone() {
    proxy_.Refuse(true);
    testing_support::PgSession owner(db_.owner_conninfo());
    ASSERT_TRUE(
        owner.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()"))
        << owner.error();
  }
  void ServerBack() { proxy_.Refuse(false); }
  DataFiles Data() { return testing_support::Exported(db_); }
  // Another desk records the next sale, as its window would.
  void AnotherDeskSells(const std::string& invoice) {
    testing_support::InMemoryFileSystem folder;
    server::ServerStore other(db_.settings(), folder);
    store::SaleWrite sale;
    sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(Venta(invoice, "B", 5));
    sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(Line(invoice, "5")));
    sale.stock.push_back({"Vacuna", "5"});
    const store::SaleResult result = other.RecordSale(sale);
    ASSERT_TRUE(result.status.ok()) << messages::Message(result.status);
    ASSERT_EQ(result.renumbered_as, "");
  }
  std::string Server() const { return store_->server(); }

  testing_support::TestDatabase db_;
  CommitCuttingProxy proxy_{db_};
  testing_support::InMemoryFileSystem folder_;
  std::unique_ptr<testing_support::FakeVentas> window_;
  std::unique_ptr<server::ServerStore> store_;
  std::unique_ptr<frmVentas> form_;
};

// Another desk recorded the number that this window read from the server: the sale
// takes the next one, and the message names both, the one shown first.
TEST_F(VentasOnServer, ASaleWhoseShownNumberAnotherDeskTookSaysBothNumbers) {
  Start();
  ASSERT_EQ(Told(), std::vector<std::string>{});
  ASSERT_EQ(window_->lblNumfactura.Caption(), "2");
  AnotherDeskSells("2");
  Prepare("2");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{
                        "Otro puesto registró antes la factura 2. Esta venta quedó registrada con el número 3."});
  EXPECT_EQ(window_->lblNumfactura.Caption(), "4");
  EXPECT_EQ(Data(), After({{"2", "B", 5}, {"3", "C7", 2}}));
}

// The last refresh could not read the number (the window shows an older one): the sale
// says only the number it took, blaming no desk.
TEST_F(VentasOnServer, ASaleWhoseNumberTheWindowCouldNotReadSaysOnlyItsNumber) {
  Start();
  ASSERT_EQ(window_->lblNumfactura.Caption(), "2");
  AnotherDeskSells("2");
  testing_support::PgSession owner(db_.owner_conninfo());
  ASSERT_TRUE(owner.Exec("ALTER TABLE ventas RENAME TO ventas_fuera")) << owner.error();
  form_->cmdRefresh_Click();
  ASSERT_EQ(Told().size(), 1u);
  ASSERT_TRUE(owner.Exec("ALTER TABLE ventas_fuera RENAME TO ventas")) << owner.error();
  EXPECT_EQ(window_->lblNumfactura.Caption(), "2");
  Prepare("2");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{"Esta venta quedó registrada con el número 3."});
  EXPECT_EQ(Data(), After({{"2", "B", 5}, {"3", "C7", 2}}));
}

// Started while the server is out of reach: one message, empty lists, and no sale on
// lists that were never read (it would have no client); once the server is back,
// "Actualizar" reads them and the sale goes through.
TEST_F(VentasOnServer, ASaleIsRefusedUntilTheListsAreRead) {
  ServerGone();
  Start();
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("No se pudo leer la lista de clientes. No se pudo conectar con el servidor de datos \"" +
                              Server() + "\": ",
                          0),
            0u)
      << told[0];
  EXPECT_EQ(window_->lblNumfactura.Caption(), "1");
  window_->TypeLine(0, "2", "Vacuna");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{messages::kListsNotRead});
  ServerBack();
  EXPECT_EQ(Data(), Before());
  form_->cmdRefresh_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{});
  EXPECT_EQ(window_->lblNumfactura.Caption(), "2");
  Prepare("2");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{});
  EXPECT_EQ(Data(), After({{"2", "C7", 2}}));
}

// The refresh after a sale loses the connection while it reads the clients: the window
// still shows the number it showed before, which the sale just took. The next sale
// waits for a refresh that reads the lists, and then takes the right number, with no
// word of another desk.
TEST_F(VentasOnServer, ASaleAfterARefreshThatLostTheServerWaitsForTheLists) {
  Start();
  Prepare("2");
  proxy_.CutAtNextCommitAfter(" FROM clientes", Commit::kLost);
  form_->cmdVender_Click();
  ASSERT_TRUE(proxy_.cut());
  EXPECT_EQ(Told().size(), 1u);
  EXPECT_EQ(window_->lblNumfactura.Caption(), "2");
  window_->TypeLine(0, "3", "Vacuna");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{messages::kListsNotRead});
  EXPECT_EQ(Data(), After({{"2", "C7", 2}}));
  form_->cmdRefresh_Click();
  EXPECT_EQ(window_->lblNumfactura.Caption(), "3");
  Prepare("3");
  form_->cmdVender_Click();
  EXPECT_EQ(Told(), std::vector<std::string>{});
  EXPECT_EQ(Data(), After({{"2", "C7", 2}, {"3", "C7", 3}}));
}

// A sale that cannot reach the server says that it was not recorded, and why.
TEST_F(VentasOnServer, ASaleThatCannotReachTheServerSaysItWasNotRecorded) {
  Start();
  Prepare("2");
  ServerGone();
  form_->cmdVender_Click();
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(
      told[0].rfind(
          "No se pudo registrar la venta. No se pudo conectar con el servidor de datos \"" + Server() + "\": ", 0),
      0u)
      << told[0];
  EXPECT_EQ(window_->cmbProductos[0].Text(), "Vacuna");
  ServerBack();
  EXPECT_EQ(Data(), Before());
}

// The answer to the sale's COMMIT is lost and the server is out of reach when the desk
// asks: the user is told that it is not known whether the sale is recorded and that it
// will not be recorded twice; while the server cannot tell, "Efectuar venta" records
// nothing and says why. What comes next: the same sale again, another sale, or the
// program started again; whichever way, the sale is there once or not at all, and the
// user is told which, with no word that invites a second one.
using Next = testing_support::NextAfterUnknown;

class UnknownSale : public VentasOnServer, public ::testing::WithParamInterface<testing_support::UnknownSaleCase> {};

TEST_P(UnknownSale, IsToldAndSettledFirstAndNeverRecordedTwice) {
  const testing_support::UnknownSaleCase& c = GetParam();
  const bool committed = c.commit == Commit::kReachesServer;
  Start();
  Prepare("2");
  proxy_.Refuse(true);
  proxy_.CutAtNextSaleCommit(c.commit);
  form_->cmdVender_Click();
  ASSERT_TRUE(proxy_.cut());
  std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  const std::string lost = "Se perdió la conexión con el servidor de datos \"" + Server() +
                           "\" al registrar esta venta (factura 2), y no se sabe si quedó registrada: ";
  EXPECT_EQ(told[0].rfind(lost, 0), 0u) << told[0];
  EXPECT_NE(told[0].find(". No se registrará ninguna otra venta hasta saberlo. Al pulsar otra vez \"Efectuar venta\" o "
                         "\"Actualizar\" se preguntará al servidor, y esta venta no quedará registrada dos veces."),
            std::string::npos)
      << told[0];
  // The sale stays on screen.
  EXPECT_EQ(window_->cmbProductos[0].Text(), "Vacuna");
  EXPECT_EQ(window_->lblNumfactura.Caption(), "2");

  // Still out of reach: nothing is recorded, and the user is told so.
  form_->cmdVender_Click();
  told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(
      told[0].rfind("La venta no se registró ahora. Todavía no se sabe si quedó registrada la venta de la factura "
                    "2. No se pudo conectar con el servidor de datos \"" +
                        Server() + "\": ",
                    0),
      0u)
      << told[0];
  EXPECT_NE(told[0].find("Hasta saberlo no se registrará ninguna venta, tampoco esa misma otra vez; se volverá a "
                         "preguntar al servidor en la próxima venta."),
            std::string::npos)
      << told[0];
  const DataFiles first = committed ? After({{"2", "C7", 2}}) : Before();

  ServerBack();
  EXPECT_EQ(Data(), first);
  const std::string settled =
      std::string("La venta de la factura 2, de la que no se sabía si había quedado registrada, ") +
      (committed ? "quedó registrada." : "no quedó registrada.");
  std::vector<std::string> expected;
  switch (c.next) {
    case Next::kSameSaleAgain:
      form_->cmdVender_Click();
      expected.push_back(committed
                             ? "Esta venta ya había quedado registrada, con la factura 2: no se registró otra vez."
                             : "Esta venta no había quedado registrada; ahora quedó registrada, con la factura 2.");
      EXPECT_EQ(Told(), expected);
      EXPECT_EQ(window_->lblNumfactura.Caption(), "3");
      EXPECT_EQ(Data(), After({{"2", "C7", 2}}));
      break;
    case Next::kAnotherSale:
      window_->TypeLine(0, "3", "Vacuna");
      form_->cmdVender_Click();
      expected.push_back(settled);
      // This desk's own sale took number 2: no other desk is blamed.
      if (committed) expected.push_back("Esta venta quedó registrada con el número 3.");
      EXPECT_EQ(Told(), expected);
      if (committed) {
        EXPECT_EQ(Data(), After({{"2", "C7", 2}, {"3", "C7", 3}}));
      } else {
        EXPECT_EQ(Data(), After({{"2", "C7", 3}}));
      }
      break;
    case Next::kRestart:
      // Closed before the server was back, started again: it asks first and says.
      Start();
      expected.push_back(settled);
      EXPECT_EQ(Told(), expected);
      EXPECT_EQ(window_->lblNumfactura.Caption(), committed ? "3" : "2");
      EXPECT_EQ(Data(), first);
      break;
  }
  EXPECT_TRUE(folder_.contents().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownSale, ::testing::ValuesIn(testing_support::kUnknownSaleCases),
                         [](const ::testing::TestParamInfo<testing_support::UnknownSaleCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// Started again while the server is still out of reach: the window says, once, that
// the sale's outcome is still not known, and reads nothing else.
TEST_F(VentasOnServer, AStartWithTheServerStillOutOfReachSaysTheSaleIsStillNotKnown) {
  Start();
  Prepare("2");
  proxy_.Refuse(true);
  proxy_.CutAtNextSaleCommit(Commit::kLost);
  form_->cmdVender_Click();
  ASSERT_TRUE(proxy_.cut());
  ASSERT_EQ(Told().size(), 1u);
  Start();
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  EXPECT_EQ(told[0].rfind("Todavía no se sabe si quedó registrada la venta de la factura 2. No se pudo conectar con el "
                          "servidor de datos \"" +
                              Server() + "\": ",
                          0),
            0u)
      << told[0];
  EXPECT_EQ(folder_.contents().count(server::kPendingSaleFile), 1u);
}

}  // namespace
}  // namespace sales
