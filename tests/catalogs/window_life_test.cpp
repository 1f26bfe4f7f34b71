// One window per catalog: shown again, the open one comes to the front as it is;
// closed, it is gone and the next show builds and loads it anew. The windows belong
// to no other window, and the program ends with the last one closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "catalog_fixture.h"
#include "store/file_store.h"

namespace catalog_testing {
namespace {

void Show(ui::FormOpener& windows, Catalog catalog) { windows.Show(catalog.window); }

// Deletions of closed windows happen once control is back in the event loop.
void LetClosedWindowsGo() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class WindowLife : public CatalogTest {
 protected:
  void SetUp() override { WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Castro")})); }
  // Another catalog's window, to stand in front.
  Catalog Other() const { return catalog == Catalog::kClientes ? Catalog::kProductos : Catalog::kClientes; }
};

TEST_P(WindowLife, ShowingAnOpenWindowBringsItToTheFrontUnchanged) {
  ui::CatalogForm* first = &Open(catalog);
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->parentWidget(), nullptr);
  ClickEntry(1);
  Type(0, "typed");
  // Appended behind the window's back, out of order: a new load would sort and list it.
  const auto appended = Join({DataBytes(), Named(catalog, "3", "Abad")});
  WriteData(appended);
  const auto entries = Entries();
  Show(windows, Other());
  ASSERT_TRUE(QTest::qWaitForWindowActive(windows.Catalog(Other().window)));

  Open(catalog);

  EXPECT_EQ(&form(), first);
  EXPECT_TRUE(QTest::qWaitForWindowActive(first));
  EXPECT_EQ(QApplication::activeWindow(), first);
  EXPECT_EQ(Entries(), entries);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Boxes()[0], "typed");
  EXPECT_EQ(DataBytes(), appended);
}

TEST_P(WindowLife, MinimizedWindowComesBack) {
  ui::CatalogForm* first = &Open(catalog);
  first->showMinimized();
  Open(catalog);
  EXPECT_EQ(&form(), first);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_TRUE(first->isVisible());
}

TEST_P(WindowLife, ClosedWindowIsBuiltAndLoadedAnew) {
  QPointer<ui::CatalogForm> first = &Open(catalog);
  ClickEntry(0);
  WriteData(Join({DataBytes(), Named(catalog, "3", "Abad")}));
  first->close();
  LetClosedWindowsGo();
  EXPECT_TRUE(first.isNull());

  Open(catalog);

  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Abad", 25), Padded("Baez", 25), Padded("Castro", 25)}));
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Boxes(), std::vector<std::string>(Boxes().size()));
}

QUELVARO_ON_EACH_STORE(WindowLife, CatalogName, testing::ValuesIn(AllCatalogs()));

// How the windows live, which no store changes: in a folder only.

TEST(FormOpener, EachCatalogHasItsOwnWindowWithItsOwnFile) {
  CatalogFixture f;
  f.windows.Show("frmClientes");
  f.windows.Show("frmProductos");
  f.windows.Show("frmProveedores");
  ASSERT_TRUE(f.windows.Catalog("frmClientes") && f.windows.Catalog("frmProductos") &&
              f.windows.Catalog("frmProveedores"));
  EXPECT_EQ(f.windows.Catalog("frmClientes")->windowTitle(), "Clientes");
  EXPECT_EQ(f.windows.Catalog("frmClientes")->settings().data_file, "clientes.dat");
  EXPECT_EQ(f.windows.Catalog("frmProductos")->windowTitle(), "Productos");
  EXPECT_EQ(f.windows.Catalog("frmProductos")->settings().data_file, "productos.dat");
  EXPECT_EQ(f.windows.Catalog("frmProveedores")->windowTitle(), "Proveedores");
  EXPECT_EQ(f.windows.Catalog("frmProveedores")->settings().data_file, "proveedores.dat");
}

// Runs the application's own event loop, as the program does, until it ends by itself.
TEST(ProgramLife, EndsWithTheLastWindowNotWithTheSalesWindow) {
  CatalogFixture f;
  ASSERT_TRUE(QGuiApplication::quitOnLastWindowClosed());
  QSignalSpy last_closed(qApp, &QGuiApplication::lastWindowClosed);
  auto* sales = new QWidget;  // stands for the sales window, which opens the catalogs
  sales->setAttribute(Qt::WA_DeleteOnClose);
  sales->show();
  f.Open(Catalog::kProveedores);
  QPointer<ui::CatalogForm> proveedores = &f.form();

  bool alone_and_working = false;
  QTimer::singleShot(0, [&] {
    sales->close();
    QTimer::singleShot(0, [&] {
      f.TypeAll({"P1", "555", "Droguería Sur", "Vacunas"});
      f.Press("cmdAltas");
      alone_and_working = last_closed.count() == 0 && proveedores && proveedores->isVisible() &&
                          f.Entries() == std::vector<std::string>{Padded("Droguería Sur", 25)};
      proveedores->close();
    });
  });
  // Only a guard against a loop that would never end; nothing is timed.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { qApp->exit(2); });
  guard.start(10000);

  EXPECT_EQ(qApp->exec(), 0);
  guard.stop();

  EXPECT_TRUE(alone_and_working);
  EXPECT_EQ(last_closed.count(), 1);
  LetClosedWindowsGo();
  EXPECT_EQ(f.windows.Catalog("frmProveedores"), nullptr);
}

TEST(ProgramLife, OpenerDeletesTheWindowsStillOpenWhenItGoes) {
  testing_support::ScratchDir dir;
  testing_support::ScriptedMessageBox messages;
  QPointer<ui::CatalogForm> productos;
  {
    store::FileStore data(storage::RealFileSystem());
    ui::FormOpener windows(data, messages);
    windows.Show("frmProductos");
    productos = windows.Catalog("frmProductos");
    ASSERT_FALSE(productos.isNull());
  }
  EXPECT_TRUE(productos.isNull());
}

}  // namespace
}  // namespace catalog_testing
