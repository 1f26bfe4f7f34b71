// The invoices window on a server: its listing reads every table in one snapshot, and
// no other desk waits for it, caught in the middle of its reading for as long as the
// test wants.

#include <gtest/gtest.h>

#include <future>

#include "action_trap.h"
#include "invoices/frm_facturas.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#include "support/fake_facturas.h"
#include "support/in_memory_file_system.h"
#include "support/record_builder.h"
#include "support/server_files.h"

namespace {

using testing_support::Join;
using testing_support::Record;
using Rows = std::vector<std::vector<std::string>>;

std::vector<uint8_t> Venta(const std::string& number, const std::string& total) {
  return Record(storage::VentaLayout(), {number, "03/01/2027", "C01", "Efectivo", total});
}
std::vector<uint8_t> Linea(const std::string& number, const std::string& product, const std::string& quantity) {
  return Record(storage::DetalleVentaLayout(), {number, product, quantity});
}

TEST(FacturasOnAServer, ListsOneSnapshotThatNoOtherDeskWaitsFor) {
  testing_support::TestDatabase db;
  testing_support::Import(db, {{"clientes.dat", Record(storage::ClienteLayout(), {"C01", "", "Zúñiga"})},
                               {"ventas.dat", Venta("1", "6")},
                               {"detalleventas.dat", Linea("1", "Collar", "2")}});
  const server::ServerChoice slow = server::SettingsFromText(db.conninfo() + " application_name=lento");
  testing_support::InMemoryFileSystem desk_folder, other_folder;
  server::ServerStore reader(slow.settings, desk_folder);
  server::ServerStore other_desk(db.settings(), other_folder);

  testing_support::FakeFacturas fake;
  invoices::Reminders reminders;
  invoices::frmFacturas window(
      fake.controls, reader, desk_folder, "", [] { return std::string("03/01/2027"); }, &reminders);

  // Caught at the first sale it reads, before it has read the lines.
  server_testing::ActionTrap trap(db, "ventas", server_testing::ActionTrap::When::kOnRead, "lento");
  trap.Set();
  auto opened = std::async(std::launch::async, [&] { window.Form_Load(); });
  ASSERT_NE(trap.WaitForCatch(), 0);
  // Meanwhile another desk adds a line to invoice 1 and records a sale, at once.
  const store::Outcome added = other_desk.Append(storage::DetalleVentaLayout(), Linea("1", "Pipeta", "5")).outcome;
  EXPECT_TRUE(added.ok()) << added.ToString();
  store::SaleWrite sale;
  sale.venta = storage::RecordFromBytes<storage::RegistroVenta>(Venta("2", "3"));
  sale.lines.push_back(storage::RecordFromBytes<storage::RegistroDetalleVenta>(Linea("2", "Collar", "1")));
  EXPECT_TRUE(other_desk.RecordSale(sale).status.ok());
  trap.Release();
  opened.get();

  // Neither is in what the window shows: it read every table as it stood when it began.
  EXPECT_EQ(fake.lstFacturas.Rows(5), (Rows{{"1", "03/01/2027", "Zúñiga", "Efectivo", "6"}}));
  fake.lstFacturas.SetSelectedIndex(0);
  window.lstFacturas_Click();
  EXPECT_EQ(fake.lstLineas.Rows(2), (Rows{{"2", "Collar"}}));
  EXPECT_TRUE(fake.messages.shown.empty()) << ::testing::PrintToString(fake.messages.prompts());

  window.cmdActualizar_Click();
  EXPECT_EQ(fake.lstFacturas.Rows(1), (Rows{{"2"}, {"1"}}));
  fake.lstFacturas.SetSelectedIndex(1);
  window.lstFacturas_Click();
  EXPECT_EQ(fake.lstLineas.Rows(2), (Rows{{"2", "Collar"}, {"5", "Pipeta"}}));
}

}  // namespace
