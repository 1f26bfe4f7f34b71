// The invoices window's logic with controls of no window system, on a folder's files and
// on a server alike (support/desk_data.h): what it lists, finds, adds up, prints and
// exports, read afresh from the store, and that it writes no data file.

#include "invoices/frm_facturas.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "csv_reader.h"
#include "invoice_records.h"
#include "storage/practice_header.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "support/desk_data.h"
#include "support/fake_facturas.h"
#include "support/fault_injecting_file_system.h"
#include "support/in_memory_file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"

namespace invoices {
namespace {

using invoices_testing::Cliente;
using invoices_testing::Linea;
using invoices_testing::Producto;
using invoices_testing::Venta;
using testing_support::Join;
using testing_support::StoreKind;
using Rows = std::vector<std::vector<std::string>>;

// The window gets this date as today, so the expected texts count from it: 15/01/2027 is "en 12
// días", and thirty days on is 02/02/2027.
constexpr const char* kToday = "03/01/2027";

// A practice's data: three clients (one deleted since its sale), products with their
// dates, and four sales over two days.
void PutClinic(testing_support::DeskData& desk) {
  desk.Put("clientes.dat", Join({Cliente("C01", "Zúñiga"), Cliente("C02", "Benítez")}));
  // One product falls within thirty days, one has no date, one ran out two days ago, and one has a
  // date without a day, which cannot be placed on a calendar.
  desk.Put(
      "productos.dat",
      Join({Producto("V1", "Vacuna triple felina", "12.5", "7", "15/01/2027"), Producto("C1", "Collar", "3", "18", ""),
            Producto("D1", "Desparasitante", "4", "0", "01/01/2027"), Producto("S1", "Suero", "9", "2", "12/2026")}));
  // Sale 41's total is what its lines give at today's prices, 3 x 12.5 + 2.5 x 3 = 45. Sale 42 has
  // a decimal comma, so its total does not read as a number. Changing a figure here changes the
  // expected lists, closes, pages and CSV rows below.
  desk.Put(
      "ventas.dat",
      Join({Venta("39", "02/01/2027", "C02", "Efectivo", "6"), Venta("40", "03/01/2027", "C09", "Efectivo", "3"),
            Venta("41", "03/01/2027", "C01", "Tarjeta", "45"), Venta("42", "03/01/2027", "C02", "Efectivo", "12,50")}));
  // A line keeps the first ten characters of the product's name, so "Vacuna tri" has to find
  // "Vacuna triple felina" by its beginning.
  desk.Put("detalleventas.dat",
           Join({Linea("39", "Collar", "2"), Linea("40", "Collar", "1"), Linea("41", "Vacuna tri", "3"),
                 Linea("41", "Collar", "2.5"), Linea("42", "Desparasit", "3")}));
}

// Runs each test once for every kind of store instantiated below. A test puts its data first and
// then calls Open, because Form_Load fills the lists. After that it sets a control's value and
// calls the window's handler itself, as the real window would on a click or a key.
class FacturasTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  FacturasTest() : desk_(GetParam()) {}

  void Open() {
    // A second call stands for opening the window again in the same run of the program: the window
    // is new, while the controls, the store and reminders_ stay.
    window_ = std::make_unique<frmFacturas>(
        controls_, desk_.store(), folder_faults_, "/home/recepcion/Quelvaro", [] { return std::string(kToday); },
        &reminders_);
    window_->Form_Load();
  }
  // The user types into the search box, one character after the other.
  void Search(const std::string& text) {
    // The box is emptied first, with its own change event, so that a search does not continue the
    // one before. The text is then added byte by byte, so a letter of two bytes would arrive in
    // halves; the tests search with plain ASCII.
    txtBuscar.SetText("");
    window_->txtBuscar_Change();
    for (char c : text) {
      txtBuscar.SetText(txtBuscar.Text() + c);
      window_->txtBuscar_Change();
    }
  }
  // The row counts from 0 in the list as it is shown now, so after a search the same number can
  // mean another invoice.
  void Choose(int32_t row) {
    lstFacturas.SetSelectedIndex(row);
    window_->lstFacturas_Click();
  }
  // The data files as the store holds them, each by name.
  std::map<std::string, std::vector<uint8_t>> Data() {
    std::map<std::string, std::vector<uint8_t>> data;
    for (const std::string& name : desk_.Files()) data[name] = desk_.Bytes(name);
    return data;
  }

  // Declared before desk_, so it is constructed first and destroyed after it.
  testing_support::ScratchDir dir_;
  testing_support::DeskData desk_;
  // The data folder's other files (the header) and the files the user exports to, whose
  // calls a test may make fail.
  testing_support::InMemoryFileSystem folder_;
  // The window works through this wrapper, while the tests fill and inspect folder_ directly, so
  // an injected failure does not touch their own calls. It refers to folder_ and must be declared
  // after it.
  testing_support::FaultInjectingFileSystem folder_faults_{folder_};
  testing_support::FakeFacturas fake_;
  // These are references into fake_, under the names the window's handlers use, and so must be
  // declared after it.
  testing_support::FakeTextBox &txtBuscar = fake_.txtBuscar, &txtFecha = fake_.txtFecha, &txtDias = fake_.txtDias,
                               &txtDesde = fake_.txtDesde, &txtHasta = fake_.txtHasta;
  testing_support::FakeTable &lstFacturas = fake_.lstFacturas, &lstLineas = fake_.lstLineas,
                             &lstCierre = fake_.lstCierre, &lstVencimientos = fake_.lstVencimientos,
                             &lstSinFecha = fake_.lstSinFecha;
  testing_support::FakeLabel &lblLineas = fake_.lblLineas, &lblCierre = fake_.lblCierre,
                             &lblVencimientos = fake_.lblVencimientos;
  testing_support::FakeComboBox& cmbPapel = fake_.cmbPapel;
  testing_support::ScriptedMessageBox& messages = fake_.messages;
  testing_support::FakePrinter& printer = fake_.printer;
  testing_support::FakeSaveFileDialog& save_dialog = fake_.save_dialog;
  const FacturasControls& controls_ = fake_.controls;
  // Held by the fixture and not by the window, so that a hint given once stays given when Open
  // makes another window.
  Reminders reminders_;
  // Declared last so that it is destroyed first, while the controls, the store, the file system
  // and the reminders it was given still exist.
  std::unique_ptr<frmFacturas> window_;
};

INSTANTIATE_TEST_SUITE_P(Folder, FacturasTest, ::testing::Values(StoreKind::kFolder));
#if QUELVARO_SERVER_TESTS
// Where the macro is not defined the condition counts as 0, and the tests run on a folder's files
// alone.
INSTANTIATE_TEST_SUITE_P(Server, FacturasTest, ::testing::Values(StoreKind::kServer));
#endif

TEST_P(FacturasTest, ListsEverySaleNewestFirstAndWritesNothing) {
  PutClinic(desk_);
  const auto before = Data();
  Open();
  // Clients are shown by surname, found through the code in the sale. C09 has no record any more,
  // so its code stands in for the name. Totals appear as stored, "12,50" included.
  EXPECT_EQ(lstFacturas.Rows(5), (Rows{{"42", "03/01/2027", "Benítez", "Efectivo", "12,50"},
                                       {"41", "03/01/2027", "Zúñiga", "Tarjeta", "45"},
                                       {"40", "03/01/2027", "C09", "Efectivo", "3"},
                                       {"39", "02/01/2027", "Benítez", "Efectivo", "6"}}));
  EXPECT_EQ(lstLineas.RowCount(), 0);
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.prompts());
  EXPECT_EQ(Data(), before);
}

TEST_P(FacturasTest, AFolderWithoutDataListsNothingAndMakesNoFile) {
  // Nothing was put in the store, so the files are missing altogether; that counts as no sales and
  // is no error worth a message.
  Open();
  EXPECT_EQ(lstFacturas.RowCount(), 0);
  EXPECT_EQ(lblCierre.Caption(), "Ninguna venta el 03/01/2027.");
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.prompts());
  EXPECT_TRUE(desk_.Files().empty()) << ::testing::PrintToString(desk_.Files());
}

TEST_P(FacturasTest, ChoosingAnInvoiceShowsItsLines) {
  PutClinic(desk_);
  Open();
  // Row 1 is sale 41. Its lines give 37.5 and 7.5, which make the 45 it keeps, and so the prices
  // may be shown.
  Choose(1);
  EXPECT_EQ(lstLineas.Rows(4), (Rows{{"3", "Vacuna tri", "12.5", "37.5"}, {"2.5", "Collar", "3", "7.5"}}));
  EXPECT_EQ(lblLineas.Caption(), "");
  // Its total is not what its line gives: the prices of today are not shown for it.
  Choose(0);
  // Row 0 is sale 42. Three at 4 would give 12, but the sale keeps "12,50", and although the close
  // counts that as 12, it does not confirm the prices.
  EXPECT_EQ(lstLineas.Rows(4), (Rows{{"3", "Desparasit", "", ""}}));
  EXPECT_NE(lblLineas.Caption().find("no se guardan con la venta"), std::string::npos);
}

TEST_P(FacturasTest, TheSearchNarrowsTheListAsTheUserTypes) {
  PutClinic(desk_);
  Open();
  // Lower case finds "Benítez", whose name is not in the sale itself but comes from the client's
  // record.
  Search("be");
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"42"}, {"39"}}));
  Search("4");
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"42"}, {"41"}, {"40"}}));
  Search("41");
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"41"}}));
  Choose(0);
  EXPECT_EQ(lstLineas.RowCount(), 2);
  // A new search shows no lines until an invoice is chosen in it.
  Search("2/1/2027");
  // The date was typed without its leading zeros and still finds 02/01/2027.
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"39"}}));
  EXPECT_EQ(lstLineas.RowCount(), 0);
  Search("");
  EXPECT_EQ(lstFacturas.RowCount(), 4);
}

TEST_P(FacturasTest, EachListingReadsTheStoreAfresh) {
  PutClinic(desk_);
  Open();
  desk_.Put("ventas.dat",
            Join({Venta("39", "02/01/2027", "C02", "Efectivo", "6"), Venta("43", kToday, "C01", "Débito", "8")}));
  // The store has changed under the open window, and the list keeps its four rows until a button
  // asks for a new reading.
  EXPECT_EQ(lstFacturas.RowCount(), 4);
  window_->cmdActualizar_Click();
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"43"}, {"39"}}));
  // The forms of payment keep a fixed order, Efectivo, Tarjeta, Débito and then the total, so row
  // 2 is Débito even on a day without cash or card sales.
  EXPECT_EQ(lstCierre.Rows(3)[2], (std::vector<std::string>{"Débito", "1", "8"}));
  // The close is read afresh too.
  desk_.Put("ventas.dat", Join({Venta("44", kToday, "C01", "Tarjeta", "2")}));
  window_->cmdCierre_Click();
  EXPECT_EQ(lstCierre.Rows(3)[1], (std::vector<std::string>{"Tarjeta", "1", "2"}));
  // The close reads the store for itself and leaves the list of invoices alone: it still has two
  // rows, though the store now holds one sale.
  EXPECT_EQ(lstFacturas.RowCount(), 2);
}

TEST_P(FacturasTest, TheCloseOfTodayIsThereAtOpeningAndOfAnyDateTyped) {
  PutClinic(desk_);
  Open();
  EXPECT_EQ(txtFecha.Text(), kToday);
  // Cash is sales 40 and 42: 3 + 12 = 15, as "12,50" counts up to its comma. With the 45 by card
  // that makes 60. A form of payment without sales keeps its row, with zeros.
  EXPECT_EQ(lstCierre.Rows(3),
            (Rows{{"Efectivo", "2", "15"}, {"Tarjeta", "1", "45"}, {"Débito", "0", "0"}, {"Total", "3", "60"}}));
  EXPECT_EQ(lblCierre.Caption(), "3 ventas el 03/01/2027: facturas 40 a 42. Hay avisos: pulse «Cierre del día».");
  // At opening the label only mentions that there are notes; pressing the button is what brings
  // them up in a message.
  window_->cmdCierre_Click();
  ASSERT_EQ(messages.prompts(),
            (std::vector<std::string>{"Un total no es un número:\nFactura 42: «12,50» cuenta como 12"}));
  // A leading space and single digits are accepted, and the label shows the date in its full form.
  txtFecha.SetText(" 2/1/2027");
  window_->cmdCierre_Click();
  EXPECT_EQ(lstCierre.Rows(3).back(), (std::vector<std::string>{"Total", "1", "6"}));
  EXPECT_EQ(lblCierre.Caption(), "1 venta el 02/01/2027: factura 39.");
  // A date that cannot be read brings a message and leaves the last close in place, which is why
  // the total is still that of 2 January.
  txtFecha.SetText("2 de enero");
  window_->cmdCierre_Click();
  EXPECT_EQ(messages.prompts().back(), "Escriba la fecha del cierre como dd/mm/aaaa, por ejemplo 03/01/2027.");
  EXPECT_EQ(lstCierre.Rows(3).back(), (std::vector<std::string>{"Total", "1", "6"}));
}

TEST_P(FacturasTest, TheProductsRunningOutOfDateAreThereAtOpeningForThirtyDays) {
  PutClinic(desk_);
  Open();
  EXPECT_EQ(txtDias.Text(), "30");
  // Sorted by date, with products already out of date included, even at a stock of 0.
  EXPECT_EQ(lstVencimientos.Rows(4), (Rows{{"01/01/2027", "Desparasitante", "0", "hace 2 días"},
                                           {"15/01/2027", "Vacuna triple felina", "7", "en 12 días"}}));
  // "12/2026" names no day, so it goes to a list of its own. The collar, whose date is empty, is
  // in neither list.
  EXPECT_EQ(lstSinFecha.Rows(3), (Rows{{"12/2026", "Suero", "2"}}));
  EXPECT_EQ(lblVencimientos.Caption(),
            "2 productos vencen hasta el 02/02/2027 (1 ya vencido). 1 fecha no se lee: abajo.");
  // Five days from 3 January end on the 8th, before the vaccine's date.
  txtDias.SetText("5");
  window_->cmdVencimientos_Click();
  EXPECT_EQ(lstVencimientos.Rows(1), (Rows{{"01/01/2027"}}));
  // Nothing typed, a negative number, a word, one more than the most, and a fraction: each is
  // refused and the list of the last good number stays.
  for (const char* wrong : {"", "-1", "treinta", "3661", "1.5"}) {
    txtDias.SetText(wrong);
    window_->cmdVencimientos_Click();
    EXPECT_EQ(messages.prompts().back(), "Escriba en «Días» un número entero de días, de 0 a 3660.") << wrong;
  }
  EXPECT_EQ(lstVencimientos.Rows(1), (Rows{{"01/01/2027"}}));
}

// Every whole number of days from 0 to the most is taken, each digit as it reads, and a
// product that runs out on the last of those days is in the list.
TEST_P(FacturasTest, TheDaysBoxTakesEachWholeNumberFromNoneToTheMost) {
  PutClinic(desk_);
  Open();
  const Rows expired = {{"01/01/2027"}};
  const Rows both = {{"01/01/2027"}, {"15/01/2027"}};
  // The vaccine runs out on 15 January, so 11 days end one day short of it and 12 end on the day
  // itself. The product already out of date is listed even for 0 days.
  const struct {
    const char* days;
    Rows listed;
  } cases[] = {{"0", expired}, {"9", expired}, {"11", expired}, {"12", both}, {" 12 ", both}, {"3660", both}};
  for (const auto& c : cases) {
    // Cleared in each round so that a message is blamed on the number that caused it.
    messages.shown.clear();
    txtDias.SetText(c.days);
    window_->cmdVencimientos_Click();
    EXPECT_TRUE(messages.shown.empty()) << c.days << ": " << testing::PrintToString(messages.prompts());
    EXPECT_EQ(lstVencimientos.Rows(1), c.listed) << c.days;
  }
}

TEST_P(FacturasTest, AnInvoiceIsPrintedOnThePaperChosenWithItsLinesAndTotal) {
  PutClinic(desk_);
  Open();
  window_->cmdImprimir_Click();
  EXPECT_EQ(messages.prompts(), (std::vector<std::string>{"Elija primero una factura de la lista."}));
  EXPECT_TRUE(printer.pages.empty());
  messages.shown.clear();
  // The search leaves a single row, so row 0 is now sale 41 and not the newest sale.
  Search("41");
  Choose(0);
  cmbPapel.SetSelectedIndex(2);
  window_->cmdImprimir_Click();
  ASSERT_EQ(printer.pages.size(), 1u);
  const controls::PrintDocument& page = printer.pages[0].document;
  EXPECT_EQ(printer.pages[0].paper, controls::Paper::kRoll80mm);
  EXPECT_TRUE(page.header.empty());
  EXPECT_EQ(page.title, "Factura Nº 41");
  EXPECT_EQ(page.facts, (std::vector<std::pair<std::string, std::string>>{
                            {"Fecha", "03/01/2027"}, {"Cliente", "Zúñiga (C01)"}, {"Forma de pago", "Tarjeta"}}));
  ASSERT_EQ(page.tables.size(), 1u);
  EXPECT_EQ(page.tables[0].rows, (Rows{{"3", "Vacuna tri", "12.5", "37.5"}, {"2.5", "Collar", "3", "7.5"}}));
  EXPECT_EQ(page.totals, (std::vector<std::pair<std::string, std::string>>{{"Total", "45"}}));
  // Without a header the window says how to add one, once in the program's life.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].prompt.find("quelvaro.encabezado"), std::string::npos);
  EXPECT_NE(messages.shown[0].prompt.find("/home/recepcion/Quelvaro"), std::string::npos);
  window_->cmdImprimir_Click();
  // The new window shares reminders_ with the first, so the hint is not repeated. Opening also
  // sets the paper back to A4, as the third page shows, though the roll had been chosen.
  Open();
  Choose(0);
  window_->cmdImprimir_Click();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(printer.pages.size(), 3u);
  EXPECT_EQ(printer.pages[2].paper, controls::Paper::kA4);
  // A paper typed as the list names it is that paper; another is none.
  cmbPapel.SetText("A5");
  window_->cmdImprimir_Click();
  ASSERT_EQ(printer.pages.size(), 4u);
  EXPECT_EQ(printer.pages[3].paper, controls::Paper::kA5);
  // A name outside the list prints nothing: the count of pages stays at four, and the message
  // names the papers there are.
  cmbPapel.SetText("Carta");
  window_->cmdImprimir_Click();
  EXPECT_EQ(printer.pages.size(), 4u);
  EXPECT_EQ(messages.prompts().back(), "Elija en «Papel» A4, A5 o Rollo de 80 mm.");
}

TEST_P(FacturasTest, ThePracticesHeaderHeadsEveryPage) {
  PutClinic(desk_);
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it, and the "C" of "Clínica" is one. The expected header has no mark and no carriage
  // returns, keeps the indent and the blank line, and gets no extra line from the final line
  // break.
  const std::string header =
      "\xEF\xBB\xBF"
      "Clínica Veterinaria Peñalba\r\n  Av. Sáenz 12\r\n\r\nNIF B-1234567\r\n";
  folder_.Put(storage::kPracticeHeaderFile, std::vector<uint8_t>(header.begin(), header.end()));
  Open();
  Choose(3);
  window_->cmdImprimir_Click();
  window_->cmdImprimirCierre_Click();
  window_->cmdImprimirVencimientos_Click();
  ASSERT_EQ(printer.pages.size(), 3u);
  for (const auto& page : printer.pages) {
    EXPECT_EQ(page.document.header,
              (std::vector<std::string>{"Clínica Veterinaria Peñalba", "  Av. Sáenz 12", "", "NIF B-1234567"}));
  }
  EXPECT_EQ(printer.pages[1].document.title, "Cierre del día 03/01/2027");
  EXPECT_EQ(printer.pages[1].document.totals, (std::vector<std::pair<std::string, std::string>>{{"Total", "60"}}));
  // On paper the notes go under the close itself, so printing it brings up no message.
  EXPECT_EQ(printer.pages[1].document.notes,
            (std::vector<std::string>{"Un total no es un número:", "Factura 42: «12,50» cuenta como 12"}));
  EXPECT_EQ(printer.pages[2].document.title, "Vencimientos hasta el 02/02/2027");
  EXPECT_EQ(printer.pages[2].document.tables.size(), 2u);
  EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.prompts());
}

TEST_P(FacturasTest, APdfIsOfferedUnderTheInvoicesNumberAndItsFailureIsTold) {
  PutClinic(desk_);
  // With a header present, even of one byte, the hint about adding one does not mix with the
  // messages checked here.
  folder_.Put(storage::kPracticeHeaderFile, {'P'});
  Open();
  Choose(1);
  window_->cmdGuardarPdf_Click();  // cancelled
  EXPECT_EQ(printer.offered, (std::vector<std::string>{"factura-41.pdf"}));
  EXPECT_TRUE(printer.pages.empty());
  // This is the path the fake user picks; until now it was not set, which counted as cancelling,
  // so the name was offered and no page was made.
  printer.save_as = "/home/recepcion/factura-41.pdf";
  cmbPapel.SetSelectedIndex(1);
  window_->cmdGuardarPdf_Click();
  ASSERT_EQ(printer.pages.size(), 1u);
  EXPECT_EQ(printer.pages[0].path, "/home/recepcion/factura-41.pdf");
  EXPECT_EQ(printer.pages[0].paper, controls::Paper::kA5);
  EXPECT_EQ(messages.prompts().back(), "El PDF quedó guardado en «/home/recepcion/factura-41.pdf».");
  printer.fail_with =
      storage::Status::IOError("/home/recepcion/factura-41.pdf", storage::FileOperation::kWrite, ENOSPC);
  window_->cmdGuardarPdf_Click();
  const std::string told = messages.prompts().back();
  // rfind from position 0 equal to 0 means that the message begins with this text; the path and
  // the reason may follow in any wording.
  EXPECT_EQ(told.rfind("No se pudo guardar el PDF de la factura.", 0), 0u) << told;
  EXPECT_NE(told.find("/home/recepcion/factura-41.pdf"), std::string::npos) << told;
  EXPECT_NE(told.find("no queda espacio en el disco"), std::string::npos) << told;
  window_->cmdPdfCierre_Click();
  window_->cmdPdfVencimientos_Click();
  // The dates in the offered names have hyphens, since a slash would separate folders.
  EXPECT_EQ(printer.offered.back(), "vencimientos-03-01-2027.pdf");
  EXPECT_EQ(printer.offered[printer.offered.size() - 2], "cierre-03-01-2027.pdf");
}

TEST_P(FacturasTest, AHeaderThatCannotBeReadStopsThePrintingAndSaysWhy) {
  PutClinic(desk_);
  // One byte more than the most a header may have, the smallest size that is refused.
  folder_.Put(storage::kPracticeHeaderFile, std::vector<uint8_t>(storage::kPracticeHeaderMostBytes + 1, 'x'));
  Open();
  Choose(0);
  window_->cmdImprimir_Click();
  EXPECT_TRUE(printer.pages.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt.rfind("No se pudo leer el encabezado de la clínica.", 0), 0u);
  EXPECT_NE(messages.shown[0].prompt.find(storage::kPracticeHeaderFile), std::string::npos);
}

TEST_P(FacturasTest, TheSalesOfASpanOfDatesAreExportedAsCsv) {
  PutClinic(desk_);
  Open();
  EXPECT_EQ(txtDesde.Text(), "01/01/2027");
  EXPECT_EQ(txtHasta.Text(), kToday);
  // Typed without zeros, yet the offered file name carries the date in full. Sale 39, of the day
  // before, is now outside the span.
  txtDesde.SetText("3/1/2027");
  window_->cmdExportar_Click();  // cancelled
  EXPECT_EQ(save_dialog.offered, (std::vector<std::string>{"Exportar CSV|ventas-03-01-2027-a-03-01-2027.csv|CSV|csv"}));
  EXPECT_TRUE(folder_.contents().empty());
  ASSERT_TRUE(folder_.MakeFolder("Escritorio").ok());
  save_dialog.save_as = "Escritorio/ventas.csv";
  window_->cmdExportar_Click();
  ASSERT_EQ(folder_.contents().size(), 1u);
  const std::vector<uint8_t> bytes = folder_.contents().at("Escritorio/ventas.csv");
  std::string failure;
  // Three bytes stand before the CSV text and are skipped before parsing.
  const auto rows = invoices_testing::ReadCsv(std::string(bytes.begin() + 3, bytes.end()), &failure);
  EXPECT_EQ(failure, "");
  // One heading row, three sales and their four lines: one of sale 40, two of 41 and one of 42.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"Venta", "40", "03/01/2027", "C09", "C09", "Efectivo", "3", "", "", "", ""}));
  // The line's last two fields, price and subtotal, are empty because sale 42's total does not
  // confirm today's prices.
  EXPECT_EQ(rows[7],
            (std::vector<std::string>{"Línea", "42", "03/01/2027", "", "", "", "", "3", "Desparasit", "", ""}));
  EXPECT_EQ(messages.prompts().back(),
            "Se exportaron 3 ventas con 4 líneas, del 03/01/2027 al 03/01/2027, a «Escritorio/ventas.csv».");
  // A disk that is full: the file that was there stays as it was, and the user is told.
  folder_faults_.FailCall(testing_support::Call::kWrite, 1, ENOSPC);
  window_->cmdExportar_Click();
  const std::string told = messages.prompts().back();
  EXPECT_EQ(told.rfind("No se pudo exportar el archivo CSV.", 0), 0u) << told;
  EXPECT_NE(told.find("Escritorio/ventas.csv"), std::string::npos) << told;
  EXPECT_NE(told.find("no queda espacio en el disco"), std::string::npos) << told;
  EXPECT_EQ(folder_.contents().at("Escritorio/ventas.csv"), bytes);
  // Still a single file, so the failed export left no partial copy beside the old one.
  EXPECT_EQ(folder_.contents().size(), 1u);
  // "Desde" is still 3 January, so the span now ends before it begins.
  txtHasta.SetText("02/01/2027");
  window_->cmdExportar_Click();
  EXPECT_EQ(messages.prompts().back(), "La fecha «Desde» es posterior a la fecha «Hasta».");
}

// In a folder: a sale that a stop left half done is undone before anything is listed,
// so that its invoice never shows as a sale.
TEST_P(FacturasTest, AHalfSaleIsUndoneBeforeTheListing) {
  if (desk_.on_server()) GTEST_SKIP() << "a server never holds half a sale";
  PutClinic(desk_);
  const std::vector<uint8_t> sales = desk_.Bytes("ventas.dat");
  storage::RollbackJournal journal;
  // The journal records the length ventas.dat had before the sale, which is enough to cut off
  // whatever was added later.
  journal.Add(storage::BeforeImage("ventas.dat", true, static_cast<int64_t>(sales.size())));
  // Written to the real file system and not to folder_, which stands only for the header and the
  // exported files.
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  std::vector<uint8_t> half = sales;
  const auto extra = Venta("43", kToday, "C01", "Efectivo", "99");
  // The added record is complete and would list as a valid sale; only the journal still lying
  // there tells that it must go.
  half.insert(half.end(), extra.begin(), extra.end());
  desk_.Put("ventas.dat", half);
  Open();
  EXPECT_EQ(lstFacturas.Rows(1), (Rows{{"42"}, {"41"}, {"40"}, {"39"}}));
  // The file itself is back to its old bytes, so the sale is undone in the store and not merely
  // hidden from the list.
  EXPECT_EQ(desk_.Bytes("ventas.dat"), sales);
  EXPECT_EQ(lstCierre.Rows(3).back(), (std::vector<std::string>{"Total", "3", "60"}));
}

// On a server: nothing is held while the user is asked, or while a page prints.
TEST_P(FacturasTest, NoTransactionIsOpenWhilePrintingOrAsking) {
  if (!desk_.on_server()) GTEST_SKIP() << "a folder holds no transactions";
#if QUELVARO_SERVER_TESTS
  PutClinic(desk_);
  std::vector<int64_t> open_then;
  // Both callbacks run in the middle of the printing or the message, so they count the
  // transactions open at that very moment and not after the handler has returned.
  printer.during = [&] { open_then.push_back(desk_.TransactionsOpen()); };
  messages.on_show = [&](const testing_support::ShownMessage&) { open_then.push_back(desk_.TransactionsOpen()); };
  Open();
  Choose(0);
  window_->cmdImprimir_Click();
  window_->cmdImprimirCierre_Click();
  window_->cmdCierre_Click();
  // The header's hint, the invoice, the close, and the close's notes.
  EXPECT_EQ(open_then, (std::vector<int64_t>{0, 0, 0, 0}));
#endif
}

}  // namespace
}  // namespace invoices
