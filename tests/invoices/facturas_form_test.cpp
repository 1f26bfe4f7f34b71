// The invoices window on its real widgets (offscreen): reached from the sales window's
// button as one window that comes to the front when shown again, its table filled from
// the logic's rows, the search as the user types it, a row chosen with the mouse or
// the keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "invoice_records.h"
#include "store/file_store.h"
#include "support/fake_printer.h"
#include "support/in_memory_file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"
#include "ui/form_opener.h"
#include "ui/ventas_form.h"

namespace {

using invoices_testing::Cliente;
using invoices_testing::Linea;
using invoices_testing::Venta;
using testing_support::Join;

// The store reads real files, written by the constructor before any window is built. Invoice 1
// belongs to Benítez with a Collar line and invoice 2 to Zúñiga with a Pipeta line; the tests tell
// the invoices apart by these.
class FacturasForm : public ::testing::Test {
 protected:
  FacturasForm() {
    testing_support::WriteBytes("clientes.dat", Join({Cliente("C01", "Zúñiga"), Cliente("C02", "Benítez")}));
    testing_support::WriteBytes("ventas.dat", Join({Venta("1", "02/01/2027", "C02", "Efectivo", "6"),
                                                    Venta("2", "03/01/2027", "C01", "Tarjeta", "3")}));
    testing_support::WriteBytes("detalleventas.dat", Join({Linea("1", "Collar", "2"), Linea("2", "Pipeta", "1")}));
  }
  // The date is fixed so the tests do not depend on the clock. The printer factory captures the
  // fixture, so windows made from this place must not outlive it; each test keeps its opener as a
  // local for that reason.
  ui::FacturasPlace Place() {
    return {&folder_, "/datos", [] { return std::string("03/01/2027"); }, nullptr,
            [this](QWidget*) -> std::unique_ptr<controls::Printer> { return std::make_unique<Forwarding>(printer_); }};
  }
  // The window's printer, kept by the test beyond the window's life.
  class Forwarding : public controls::Printer {
   public:
    // The window owns this wrapper and destroys it, while the fake behind it stays with the
    // fixture. It holds a reference, so the fake has to live longer than the window.
    explicit Forwarding(testing_support::FakePrinter& to) : to_(to) {}
    storage::Status Print(const controls::PrintDocument& d, controls::Paper p, bool* printed) override {
      return to_.Print(d, p, printed);
    }
    bool ChooseSaveFile(const std::string& name, std::string* path) override { return to_.ChooseSaveFile(name, path); }
    storage::Status WritePdf(const controls::PrintDocument& d, controls::Paper p, const std::string& path) override {
      return to_.WritePdf(d, p, path);
    }

   private:
    testing_support::FakePrinter& to_;
  };
  // Reads the invoice numbers from column 0, top to bottom, so a comparison checks both which
  // invoices are listed and their order.
  std::vector<std::string> Numbers(ui::BuiltWindow& window) {
    ui::QtTable& table = window.Table("lstFacturas");
    std::vector<std::string> numbers;
    for (int32_t r = 0; r < table.RowCount(); ++r) numbers.push_back(table.Text(r, 0));
    return numbers;
  }

  testing_support::ScratchDir dir_;
  testing_support::InMemoryFileSystem folder_;
  testing_support::ScriptedMessageBox messages_;
  testing_support::FakePrinter printer_;
  store::FileStore data_{storage::RealFileSystem()};
};

TEST_F(FacturasForm, TheSalesWindowsButtonShowsOneWindowAndBringsItBack) {
  ui::FormOpener windows(data_, messages_, Place());
  ui::VentasForm ventas(data_, messages_, &windows, [] { return std::string("03/01/2027"); });
  ventas.show();
  ventas.Load();
  // Drops whatever loading the sales window may have shown, so the check at the end covers the
  // invoices window alone.
  messages_.shown.clear();
  QTest::mouseClick(&ventas.Button("cmdFacturas"), Qt::LeftButton);
  // The guarded pointer turns null when the window is destroyed, which is how the test later sees
  // that closing it really deleted it.
  QPointer<ui::FacturasForm> first = windows.Open<ui::FacturasForm>("frmFacturas");
  ASSERT_FALSE(first.isNull());
  EXPECT_TRUE(first->isVisible());
  // Without a parent it is a window of its own, so closing the sales window does not take it
  // along, as the end of this test relies on.
  EXPECT_EQ(first->parentWidget(), nullptr);
  EXPECT_EQ(first->windowTitle(), "Facturas");
  // The later invoice comes first, although the file holds invoice 1 before invoice 2.
  EXPECT_EQ(Numbers(*first), (std::vector<std::string>{"2", "1"}));
  // Typed into and then asked for again: the same window, as it was.
  QTest::keyClicks(&first->TextBox("txtBuscar"), "Zun");
  // Puts the sales window in front first, as it would be when a user goes back to click its
  // button.
  ventas.activateWindow();
  QTest::mouseClick(&ventas.Button("cmdFacturas"), Qt::LeftButton);
  EXPECT_EQ(windows.Open<ui::FacturasForm>("frmFacturas"), first.data());
  EXPECT_EQ(first->TextBox("txtBuscar").Text(), "Zun");
  // "Zun" finds Zúñiga, so the search ignores the accent and the tilde. The filtered list also
  // shows that the second click did not reload the window.
  EXPECT_EQ(Numbers(*first), (std::vector<std::string>{"2"}));
  // Closed, it is gone; the next click builds and loads it anew.
  first->close();
  // A window deleted on close is only queued for deletion, and no event loop runs here to carry
  // that out. Without this call the pointer would still be set on the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  QTest::mouseClick(&ventas.Button("cmdFacturas"), Qt::LeftButton);
  ASSERT_NE(windows.Open<ui::FacturasForm>("frmFacturas"), nullptr);
  EXPECT_EQ(windows.Open<ui::FacturasForm>("frmFacturas")->TextBox("txtBuscar").Text(), "");
  EXPECT_EQ(Numbers(*windows.Open<ui::FacturasForm>("frmFacturas")), (std::vector<std::string>{"2", "1"}));
  // With the sales window closed, a second start brings this one forward.
  ventas.close();
  // The sales window is closed by now, so the invoices window is the one left to be found.
  EXPECT_EQ(windows.AnyOpen(), windows.Open<ui::FacturasForm>("frmFacturas"));
  EXPECT_TRUE(messages_.shown.empty()) << ::testing::PrintToString(messages_.prompts());
}

TEST_F(FacturasForm, TheSearchAnswersEachKeyAndAChosenRowShowsItsLines) {
  ui::FormOpener windows(data_, messages_, Place());
  windows.Show("frmFacturas");
  ui::FacturasForm& window = *windows.Open<ui::FacturasForm>("frmFacturas");
  // The clicks below are aimed at row positions, which need the window to be shown and laid out
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui::QtTextBox& search = window.TextBox("txtBuscar");
  QTest::keyClicks(&search, "be");
  // Small "be" finds Benítez, the customer of invoice 1, so case does not matter either.
  EXPECT_EQ(Numbers(window), (std::vector<std::string>{"1"}));
  QTest::keyClick(&search, Qt::Key_Backspace);
  QTest::keyClick(&search, Qt::Key_Backspace);
  // Two backspaces empty the box again, and an empty search lists every invoice.
  EXPECT_EQ(Numbers(window), (std::vector<std::string>{"2", "1"}));

  ui::QtTable& list = window.Table("lstFacturas");
  ui::QtTable& lines = window.Table("lstLineas");
  // An item view takes its mouse events on the viewport, and visualRect gives viewport
  // coordinates, so the click goes there and not to the table itself. Row 1 is invoice 1, as the
  // list starts with invoice 2.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(1, 0)).center());
  EXPECT_EQ(list.SelectedIndex(), 1);
  ASSERT_EQ(lines.RowCount(), 1);
  EXPECT_EQ(lines.Text(0, 1), "Collar");
  // The key is meant for the table, so it gets the focus that typing left in the search box.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.SelectedIndex(), 0);
  // Moving the selection with the keys must refill the lines just as a click does: row 0 is
  // invoice 2, whose line is Pipeta.
  EXPECT_EQ(lines.Text(0, 1), "Pipeta");
  // Setting the search from code is no edit: the list stays as it is.
  search.SetText("zzz");
  // No customer matches "zzz", so had the text been taken as typed, the list would now be empty.
  EXPECT_EQ(Numbers(window).size(), 2u);
}

TEST_F(FacturasForm, NumbersStandToTheRightAndTextsToTheLeft) {
  ui::FormOpener windows(data_, messages_, Place());
  windows.Show("frmFacturas");
  ui::QtTable& list = windows.Open<ui::FacturasForm>("frmFacturas")->Table("lstFacturas");
  // The role holds vertical flags as well. The mask keeps the horizontal part, so the comparisons
  // do not depend on how the cells are centred vertically.
  const auto alignment = [&](int column) {
    return list.model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alignment(0), Qt::AlignRight);
  EXPECT_EQ(alignment(2), Qt::AlignLeft);
  EXPECT_EQ(alignment(4), Qt::AlignRight);
  // Row 1 is invoice 1, and its customer code C02 is shown as the name. The accent must survive
  // the way from the record to the cell.
  EXPECT_EQ(list.model()->index(1, 2).data().toString().toStdString(), "Benítez");
}

}  // namespace
