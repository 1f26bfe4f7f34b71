// server::Import where a folder or a database is not at rest: a sale that the folder left
// half done, undone first as the program's start undoes it; a damaged journal; and a
// desk or another import writing at the same moment, told so in Spanish.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <random>

#include "messages/folder_messages.h"
#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/schema.h"
#include "server/transfer.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace server {
namespace {

using testing_support::DataFiles;
using testing_support::FilesInFolder;
using testing_support::PgSession;
using testing_support::TestDatabase;

std::vector<uint8_t> Records(const std::string& file, int count, unsigned seed = 3) {
  const storage::RecordLayout& layout = testing_support::LayoutOfFile(file);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(layout.length * static_cast<size_t>(count));
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
  return bytes;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Watcher final : public TransferWatcher {
 public:
  explicit Watcher(std::function<void(const Progress&)> moved = {}) : moved_(std::move(moved)) {}
  void Moved(const Progress& progress) override {
    if (moved_) moved_(progress);
  }
  void SaleUndone() override { ++undone; }
  int undone = 0;

 private:
  std::function<void(const Progress&)> moved_;
};

struct Outcome {
  store::Outcome status;
  Refusal refusal;
};

Outcome ImportHere(const TestDatabase& db, TransferWatcher* watcher = nullptr) {
  Connection connection(db.owner_settings());
  Outcome outcome;
  outcome.status = Import(connection, storage::RealFileSystem(), &outcome.refusal, watcher);
  return outcome;
}

// The folder before a sale, and that sale cut short: its journal on disk, the sale and
// a line appended, a product's stock taken down.
const DataFiles kBeforeTheSale = {{"clientes.dat", Records("clientes.dat", 2)},
                                  {"productos.dat", Records("productos.dat", 3)},
                                  {"ventas.dat", Records("ventas.dat", 4)},
                                  {"detalleventas.dat", Records("detalleventas.dat", 6)}};

void CutASaleShort() {
  testing_support::PutFiles(kBeforeTheSale);
  storage::RollbackJournal journal;
  for (const char* file : {"ventas.dat", "detalleventas.dat"}) {
    journal.Add(storage::BeforeImage(file, true, static_cast<int64_t>(kBeforeTheSale.at(file).size())));
  }
  const std::vector<uint8_t>& products = kBeforeTheSale.at("productos.dat");
  storage::BeforeImage products_image("productos.dat", true, static_cast<int64_t>(products.size()));
  products_image.AddRegion(0, std::vector<uint8_t>(products.begin(), products.begin() + 80));
  journal.Add(std::move(products_image));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  testing_support::WriteBytes("ventas.dat", Cat(kBeforeTheSale.at("ventas.dat"), Records("ventas.dat", 1, 9)));
  testing_support::WriteBytes("detalleventas.dat",
                              Cat(kBeforeTheSale.at("detalleventas.dat"), Records("detalleventas.dat", 1, 9)));
  testing_support::WriteBytes("productos.dat",
                              Cat(Records("productos.dat", 1, 9), {products.begin() + 80, products.end()}));
}

// The half sale is undone in the folder first, and said so; then the folder as it was
// before that sale comes in.
TEST(Import, UndoesTheFoldersHalfSaleFirstAndThenImports) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  CutASaleShort();
  Watcher watcher;
  const Outcome outcome = ImportHere(db, &watcher);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
  EXPECT_FALSE(outcome.refusal.refused()) << messages::RefusalText(outcome.refusal);
  EXPECT_EQ(watcher.undone, 1);
  EXPECT_EQ(FilesInFolder(), kBeforeTheSale);
  EXPECT_EQ(testing_support::Exported(db), kBeforeTheSale);
}

// A journal that is no journal: the program would set it aside and say so; the import
// says the same and brings nothing in.
TEST(Import, ADamagedJournalIsToldAsTheProgramTellsItAndNothingComesIn) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  testing_support::PutFiles(kBeforeTheSale);
  testing_support::WriteBytes(store::kJournalFile, testing_support::Bytes("QVJOURN1 cortado"));
  Watcher watcher;
  const Outcome outcome = ImportHere(db, &watcher);
  EXPECT_EQ(messages::RefusalText(outcome.refusal),
            messages::SetAsideMessage(store::kJournalFile, "ventas.jnl.danado-1") +
                " No se importó nada: revise esa venta en la carpeta y vuelva a importar.");
  EXPECT_EQ(watcher.undone, 0);
  DataFiles expected = kBeforeTheSale;
  expected["ventas.jnl.danado-1"] = testing_support::Bytes("QVJOURN1 cortado");
  EXPECT_EQ(FilesInFolder(), expected);
  EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());
}

// An INSERT of one record of spaces, as a desk's "Dar de alta" of an empty record.
std::string BlankRecordInsert(const storage::RecordLayout& layout) {
  std::string columns = "pos";
  std::string values = "1";
  const std::vector<std::string> names = ColumnsOf(layout);
  for (size_t f = 0; f < names.size(); ++f) {
    columns += ", " + names[f];
    values += ", decode(repeat('20', " + std::to_string(layout.fields[f].width) + "), 'hex')";
  }
  return "INSERT INTO " + TableOf(layout) + " (" + columns + ") VALUES (" + values + ")";
}

constexpr const char* kBusyText =
    "Un puesto, u otra importación, está guardando datos en la base de datos en este momento: no se importó nada. "
    "Cierre el programa en los puestos que usan esta base de datos y vuelva a intentarlo.";

// A desk in the middle of writing holds a row of `cerrojos` past the session's lock
// limit: the import says so, and once the desk is done it goes through.
TEST(Import, ADeskWritingMeanwhileIsToldAndTheImportThenGoesThrough) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  testing_support::PutFiles(kBeforeTheSale);
  PgSession desk(db.conninfo());
  ASSERT_TRUE(desk.Exec("BEGIN; SELECT FROM cerrojos WHERE tabla = 'ventas' FOR UPDATE")) << desk.error();
  const Outcome busy = ImportHere(db);
  EXPECT_FALSE(busy.status.ok());
  EXPECT_EQ(messages::RefusalText(busy.refusal), kBusyText);
  ASSERT_TRUE(desk.Exec("ROLLBACK")) << desk.error();
  EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());

  const Outcome done = ImportHere(db);
  ASSERT_TRUE(done.status.ok()) << done.status.ToString();
  EXPECT_EQ(testing_support::Exported(db), kBeforeTheSale);
}

// A second import while the first one is under way is told the same; the first goes on.
TEST(Import, AnotherImportUnderWayIsTold) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  testing_support::PutFiles(kBeforeTheSale);
  std::optional<Outcome> second;
  Watcher in_the_middle([&](const Progress&) {
    if (!second) second = ImportHere(db);
  });
  const Outcome first = ImportHere(db, &in_the_middle);
  ASSERT_TRUE(first.status.ok()) << first.status.ToString();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(messages::RefusalText(second->refusal), kBusyText);
  EXPECT_EQ(testing_support::Exported(db), kBeforeTheSale);
}

// A desk that wrote while the import waited for the lock rows: the database is looked at
// again once they are the import's, and it holds a record now.
TEST(Import, LooksAtTheDatabaseAgainOnceNoOneElseMayWrite) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  testing_support::PutFiles(kBeforeTheSale);
  PgSession desk(db.owner_conninfo());
  ASSERT_TRUE(desk.Exec("BEGIN; SELECT FROM cerrojos WHERE tabla = 'clientes' FOR UPDATE; " +
                        BlankRecordInsert(storage::ClienteLayout())))
      << desk.error();
  std::future<Outcome> import = std::async(std::launch::async, [&] { return ImportHere(db); });
  PgSession watch(db.owner_conninfo());
  EXPECT_TRUE(
      watch.WaitUntil("EXISTS (SELECT FROM pg_stat_activity WHERE datname = current_database() "
                      "AND wait_event_type = 'Lock' AND query LIKE '%cerrojos%')"));
  ASSERT_TRUE(desk.Exec("COMMIT")) << desk.error();
  const Outcome outcome = import.get();
  EXPECT_EQ(messages::RefusalText(outcome.refusal),
            "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía.");
  EXPECT_EQ(watch.Value("SELECT count(*) FROM clientes"), "1") << watch.error();
  EXPECT_EQ(watch.Value("SELECT count(*) FROM ventas"), "0") << watch.error();
}

// A file cut short after it was looked at, while the files before it have gone to the
// server: refused as the file now is, and the transaction undone, so that none of the
// records already sent stays there.
TEST(Import, AFileCutShortWhileTheImportRunsLeavesTheDatabaseAsItWas) {
  TestDatabase db;
  testing_support::ScratchDir folder;
  const DataFiles files = {{"clientes.dat", Records("clientes.dat", 2)}, {"ventas.dat", Records("ventas.dat", 4)}};
  testing_support::PutFiles(files);
  const auto cut = static_cast<int64_t>(storage::VentaLayout().length * 3 / 2);
  Watcher watcher([&](const Progress& progress) {
    if (progress.file == "clientes.dat" && progress.finished) std::filesystem::resize_file("ventas.dat", cut);
  });
  const Outcome outcome = ImportHere(db, &watcher);
  EXPECT_TRUE(outcome.status.ok()) << outcome.status.ToString();
  EXPECT_EQ(outcome.refusal.why, Refusal::Why::kNotWholeRecords);
  EXPECT_EQ(outcome.refusal.file, "ventas.dat");
  EXPECT_EQ(outcome.refusal.bytes, cut);
  EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());
}

}  // namespace
}  // namespace server
