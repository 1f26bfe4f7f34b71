#include "sales/sale_recording.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "storage/records.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"

namespace sales {
namespace {

using storage::RegistroDetalleVenta;
using storage::RegistroProducto;
using storage::RegistroVenta;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

template <typename Record>
std::vector<uint8_t> Image(const std::vector<Record>& records) {
  std::vector<uint8_t> out;
  for (const auto& r : records) {
    auto b = storage::RecordBytes(r);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

RegistroProducto Producto(const std::string& detalle, const std::string& stock) {
  RegistroProducto p;
  p.Codigo.Assign("C");
  p.Detalle.Assign(detalle);
  p.Precio.Assign("3");
  p.Stock.Assign(stock);
  p.StockMinimo.Assign("");
  p.Vencimiento.Assign("");
  p.CodigoProveedor.Assign("");
  return p;
}

// A sale of invoice 2 with two lines, the second product's stock going from 10 to 8.
class RecordSaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegistroVenta first;
    first.NumFactura.Assign("1");
    for (auto* f : {&first.Fecha, &first.CodigoCliente, &first.FormaPago, &first.Total}) f->Assign("");
    ventas_ = Image(std::vector<RegistroVenta>{first});
    productos_ = Image(std::vector<RegistroProducto>{Producto("Collar", "4"), Producto("Vacuna", "10")});
    WriteBytes("ventas.dat", ventas_);
    WriteBytes("productos.dat", productos_);

    sale_.venta.NumFactura.Assign("2");
    sale_.venta.Fecha.Assign("22/12/2026");
    sale_.venta.CodigoCliente.Assign("7");
    sale_.venta.FormaPago.Assign("Efectivo");
    sale_.venta.Total.Assign("6");
    for (const char* name : {"Vacuna", "Ninguno"}) {
      RegistroDetalleVenta line;
      line.NumFactura.Assign("2");
      line.Producto.Assign(name);
      line.Cantidad.Assign("2");
      sale_.lines.push_back(line);
      sale_.stock.push_back({name, "2"});
    }
  }

  void ExpectUnchanged(const std::string& context) {
    EXPECT_EQ(ReadBytes("ventas.dat"), ventas_) << context;
    EXPECT_EQ(ReadBytes("productos.dat"), productos_) << context;
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"productos.dat", "ventas.dat"})) << context;
  }

  void ExpectRecorded() {
    auto ventas = ventas_;
    auto added = storage::RecordBytes(sale_.venta);
    ventas.insert(ventas.end(), added.begin(), added.end());
    EXPECT_EQ(ReadBytes("ventas.dat"), ventas);
    EXPECT_EQ(ReadBytes("detalleventas.dat"), Image(sale_.lines));
    EXPECT_EQ(ReadBytes("productos.dat"),
              Image(std::vector<RegistroProducto>{Producto("Collar", "4"), Producto("Vacuna", "8")}));
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"detalleventas.dat", "productos.dat", "ventas.dat"}));
  }

  ScratchDir dir_;
  std::vector<uint8_t> ventas_;
  std::vector<uint8_t> productos_;
  SaleWrite sale_;
};

TEST_F(RecordSaleTest, WritesAllThreeFilesAndLeavesNoJournal) {
  const SaleResult result = RecordSale(storage::RealFileSystem(), sale_);
  ASSERT_TRUE(result.status.ok()) << result.status.Message();
  ExpectRecorded();
}

// Each file-system call of the sale failed in turn, with each error the system gives:
// the three files are all as before, nothing else is left in the folder, and the same
// sale then goes through once the fault is gone.
TEST_F(RecordSaleTest, AFailureAtAnyCallLeavesAllThreeFilesAsTheyWere) {
  int injected = 0;
  for (int error : {EACCES, ENOSPC, EIO}) {
    for (int64_t k = 1;; ++k) {
      WriteBytes("ventas.dat", ventas_);
      WriteBytes("productos.dat", productos_);
      std::remove("detalleventas.dat");
      FaultInjectingFileSystem fs;
      fs.FailCall(Call::kAny, k, error, 5);
      const SaleResult result = RecordSale(fs, sale_);
      if (!fs.fault_fired()) {
        ASSERT_TRUE(result.status.ok());
        ExpectRecorded();
        break;
      }
      ++injected;
      const std::string context = "call " + std::to_string(k) + " (" + CallName(fs.log()[k - 1].call) + " " +
                                  fs.log()[k - 1].file + "), error " + std::to_string(error);
      ASSERT_FALSE(result.status.ok()) << context;
      EXPECT_TRUE(result.restored) << context;
      EXPECT_EQ(result.status.error_code(), error) << context;
      EXPECT_FALSE(result.status.file().empty()) << context;
      ExpectUnchanged(context);
    }
  }
  EXPECT_GT(injected, 60);
}

TEST_F(RecordSaleTest, TheJournalOfASaleLeftHalfWayIsNeverWrittenOver) {
  // A journal on disk means the program stopped in the middle of a sale; it is that
  // sale's only way back, so a new sale refuses to start until the gate has undone it.
  storage::RollbackJournal journal;
  journal.RememberFile("ventas.dat", true, static_cast<int64_t>(ventas_.size()));
  journal.RememberFile("detalleventas.dat", false, 0);
  ASSERT_TRUE(journal.Write(storage::RealFileSystem()).ok());
  const auto written = ReadBytes(storage::kJournalFile);
  auto half = ventas_;
  half.resize(half.size() + 20, 'x');
  WriteBytes("ventas.dat", half);

  const SaleResult result = RecordSale(storage::RealFileSystem(), sale_);
  EXPECT_FALSE(result.status.ok());
  EXPECT_EQ(result.status.file(), storage::kJournalFile);
  EXPECT_EQ(ReadBytes(storage::kJournalFile), written);
  EXPECT_EQ(ReadBytes("ventas.dat"), half);
  EXPECT_EQ(ReadBytes("productos.dat"), productos_);

  ASSERT_TRUE(storage::RollBackInterruptedAction(storage::RealFileSystem()).ok());
  ASSERT_TRUE(RecordSale(storage::RealFileSystem(), sale_).status.ok());
  ExpectRecorded();
}

// The stock is taken from the products file as it stands when the sale is written, and
// a file ending in a partial record gets it back on undo.
TEST_F(RecordSaleTest, AFailedSaleGivesBackAPartialLastRecord) {
  auto ragged = ventas_;
  ragged.resize(ragged.size() + 12, 'z');  // rounds down: the sale's record goes over these bytes
  ventas_ = ragged;
  WriteBytes("ventas.dat", ventas_);
  FaultInjectingFileSystem fs;
  fs.FailCall(Call::kWrite, 3, EIO);  // after the journal and the sale record: the first line
  const SaleResult result = RecordSale(fs, sale_);
  ASSERT_TRUE(fs.fault_fired());
  ASSERT_FALSE(result.status.ok());
  EXPECT_TRUE(result.restored);
  ExpectUnchanged("partial last record");
}

TEST_F(RecordSaleTest, WhenTheUndoItselfFailsTheJournalStaysForTheNextChance) {
  FaultInjectingFileSystem fs;
  // The product write fails, and so does every call after it: the disk is gone.
  fs.FailFrom(Call::kWrite, 4, EIO);
  const SaleResult result = RecordSale(fs, sale_);
  ASSERT_FALSE(result.status.ok());
  EXPECT_FALSE(result.restored);
  const auto files = FilesHere();
  EXPECT_NE(std::find(files.begin(), files.end(), storage::kJournalFile), files.end());

  ASSERT_TRUE(storage::RollBackInterruptedAction(storage::RealFileSystem()).ok());
  ExpectUnchanged("after the next start");
}

}  // namespace
}  // namespace sales
