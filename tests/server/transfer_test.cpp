// Moving a folder's data onto a server and back (server/transfer.h): an export of an
// import is the folder imported, byte for byte, missing files included; every refusal
// says why and leaves the database and the folder as they were.

#include "server/transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "record_file_seeds.h"
#include "store/file_sale.h"
#include "support/case_name.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace server {
namespace {

using testing_support::DataFiles;
using testing_support::PgSession;
using testing_support::TestDatabase;

using Bytes = std::vector<uint8_t>;

struct Outcome {
  store::Outcome status;
  Refusal refusal;
};

// server::Import of these files, from a scratch folder of its own.
Outcome ImportFiles(const TestDatabase& db, const DataFiles& files) {
  testing_support::ScratchDir folder;
  testing_support::PutFiles(files);
  Connection connection(db.owner_settings());
  Outcome outcome;
  outcome.status = Import(connection, storage::RealFileSystem(), &outcome.refusal);
  EXPECT_EQ(testing_support::FilesInFolder(), files) << "an import changed its folder";
  return outcome;
}

// `count` records of any bytes at all, the ones that no text column would take first.
Bytes AnyRecords(const storage::RecordLayout& layout, int count, std::mt19937& random) {
  static const uint8_t kAwkward[] = {0x00, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xFF, '\'', '\\', 0x7F};
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(layout.length * static_cast<size_t>(count));
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = i < std::size(kAwkward) ? kAwkward[i] : static_cast<uint8_t>(byte(random));
  }
  return bytes;
}

struct RoundTripCase {
  const char* what;
  std::vector<int> counts;  // records of each data file in the layouts' order; -1: missing
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.what; }
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ExportGivesBackTheFolderImported) {
  TestDatabase db;
  std::mt19937 random(static_cast<unsigned>(GetParam().counts.size() * 7 + GetParam().counts[0] + 11));
  DataFiles folder;
  const auto& layouts = storage::DataFileLayouts();
  for (size_t i = 0; i < layouts.size(); ++i) {
    if (GetParam().counts[i] >= 0)
      folder[layouts[i]->file_name] = AnyRecords(*layouts[i], GetParam().counts[i], random);
  }
  const Outcome imported = ImportFiles(db, folder);
  ASSERT_TRUE(imported.status.ok()) << imported.status.ToString();
  ASSERT_FALSE(imported.refusal.refused()) << messages::RefusalText(imported.refusal);
  EXPECT_EQ(testing_support::Exported(db), folder);
}

const RoundTripCase kRoundTrips[] = {
    {"all five with records", {40, 25, 3, 60, 150}}, {"all five empty", {0, 0, 0, 0, 0}},
    {"only clients", {12, -1, -1, -1, -1}},          {"no files at all", {-1, -1, -1, -1, -1}},
    {"catalogs without sales", {1, 2, 0, -1, -1}},   {"sales without catalogs", {-1, -1, -1, 5, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// An import that is refused says why, and brings nothing in.
struct ImportRefusal {
  const char* what;
  DataFiles already;    // imported first, into the database
  DataFiles folder;     // the folder then imported
  std::string refusal;  // the reason given
  friend void PrintTo(const ImportRefusal& c, std::ostream* os) { *os << c.what; }
};

class RefusedImport : public ::testing::TestWithParam<ImportRefusal> {};

TEST_P(RefusedImport, SaysWhyAndBringsNothingIn) {
  const ImportRefusal& c = GetParam();
  TestDatabase db;
  if (!c.already.empty()) testing_support::Import(db, c.already);
  const DataFiles before = testing_support::Exported(db);
  const Outcome outcome = ImportFiles(db, c.folder);
  EXPECT_EQ(messages::RefusalText(outcome.refusal), c.refusal);
  EXPECT_EQ(testing_support::Exported(db), before);
}

Bytes Of(const std::string& file, int count) {
  std::mt19937 random(5);
  return AnyRecords(testing_support::LayoutOfFile(file), count, random);
}

const ImportRefusal kImportRefusals[] = {
    {"a database with records",
     {{"clientes.dat", Of("clientes.dat", 1)}},
     {{"productos.dat", Of("productos.dat", 2)}},
     "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía."},
    {"a file that is not a whole number of records",
     {},
     {{"clientes.dat", Of("clientes.dat", 2)}, {"productos.dat", Bytes(81, ' ')}},
     "El archivo \"productos.dat\" no tiene un número entero de registros (81 bytes, registros de 80): no se importa "
     "nada."},
    {"a file half a record long",
     {},
     {{"detalleventas.dat", Bytes(13, ' ')}},
     "El archivo \"detalleventas.dat\" no tiene un número entero de registros (13 bytes, registros de 27): no se "
     "importa nada."},
    {"a catalog of more records than its list can show",
     {},
     {{"ventas.dat", Of("ventas.dat", 1)}, {"proveedores.dat", Of("proveedores.dat", 32768)}},
     "El archivo \"proveedores.dat\" tiene más de 32767 registros: no se importa nada."},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedImport, ::testing::ValuesIn(kImportRefusals),
                         [](const ::testing::TestParamInfo<ImportRefusal>& p) {
                           return testing_support::CaseName(p.index, p.param.what);
                         });

// A database that holds no record takes the folder's files, and only those, whatever
// files it had: a new one has all five, and a desk opened on it marks the files it reads.
TEST(Transfer, ADatabaseWithoutRecordsTakesTheFolderWhateverFilesItHad) {
  TestDatabase db;
  ASSERT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());
  const DataFiles folder = {{"clientes.dat", Of("clientes.dat", 1)}, {"ventas.dat", {}}};
  const Outcome outcome = ImportFiles(db, folder);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
  EXPECT_FALSE(outcome.refusal.refused()) << messages::RefusalText(outcome.refusal);
  EXPECT_EQ(testing_support::Exported(db), folder);
}

// A catalog up to what its list can show; the sales and their lines beyond it, since
// they are never listed whole.
TEST(Transfer, TheMostRecordsAListCanShowAreImported) {
  TestDatabase db;
  const DataFiles folder = {{"clientes.dat", Of("clientes.dat", 32767)},
                            {"ventas.dat", Of("ventas.dat", 40000)},
                            {"detalleventas.dat", Of("detalleventas.dat", 70000)}};
  const Outcome outcome = ImportFiles(db, folder);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
  EXPECT_FALSE(outcome.refusal.refused()) << messages::RefusalText(outcome.refusal);
  EXPECT_EQ(testing_support::Exported(db), folder);
}

// A database that has not been prepared has nothing to import into or export from.
TEST(Transfer, ADatabaseWithoutTheTablesIsRefused) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  const Outcome imported = ImportFiles(db, {{"clientes.dat", Of("clientes.dat", 1)}});
  EXPECT_EQ(messages::RefusalText(imported.refusal),
            "La base de datos no tiene las tablas del programa: prepárela primero con \"quelvaro-datos preparar\".");
  EXPECT_FALSE(imported.status.ok());

  testing_support::ScratchDir folder;
  Connection connection(db.settings());
  Refusal refusal;
  const store::Outcome exported = Export(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(exported.ok());
  EXPECT_EQ(messages::Message(exported),
            "La base de datos del servidor \"" + connection.server() +
                "\" no está preparada para el programa: quien administra el servidor debe ejecutar "
                "\"quelvaro-datos preparar\" (relation \"archivos\" does not exist).");
  EXPECT_TRUE(testing_support::FilesInFolder().empty());

  PgSession session(db.conninfo());
  EXPECT_EQ(session.Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0") << session.error();
}

// A statement of the import that fails is told with its own reason, not with what the
// server then says of every statement after it in the failed transaction; nothing is
// brought in. (The owner's constraint here stands for any refusal of the server's.)
TEST(Transfer, AFailureMidImportIsToldWithItsOwnReason) {
  TestDatabase db;
  PgSession owner(db.owner_conninfo());
  ASSERT_TRUE(owner.Exec("ALTER TABLE detalleventas ADD CONSTRAINT ninguno CHECK (pos < 0) NOT VALID"))
      << owner.error();
  const Outcome outcome = ImportFiles(
      db,
      {{"clientes.dat", Of("clientes.dat", 1)}, {"ventas.dat", {}}, {"detalleventas.dat", Of("detalleventas.dat", 2)}});
  EXPECT_FALSE(outcome.status.ok());
  EXPECT_NE(messages::Message(outcome.status).find("\"ninguno\""), std::string::npos) << outcome.status.ToString();
  EXPECT_EQ(owner.Value("SELECT count(*) FROM clientes"), "0") << owner.error();
  EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());
}

// An export writes into an empty folder only: one that holds a data file or a journal
// is left as it is.
TEST(Transfer, ExportRefusesAFolderThatHoldsData) {
  TestDatabase db;
  testing_support::Import(db, {{"clientes.dat", Of("clientes.dat", 2)}, {"ventas.dat", {}}});
  for (const std::string name : {"ventas.dat", "productos.dat", store::kJournalFile}) {
    SCOPED_TRACE(name);
    testing_support::ScratchDir folder;
    const DataFiles there = {{name, {'a', 'b'}}};
    testing_support::PutFiles(there);
    Connection connection(db.settings());
    Refusal refusal;
    Export(connection, storage::RealFileSystem(), &refusal);
    EXPECT_EQ(messages::RefusalText(refusal),
              "La carpeta ya tiene datos (\"" + name + "\"): exporte a una carpeta vacía.");
    EXPECT_EQ(testing_support::FilesInFolder(), there);
  }
}

// ---------------------------------------------------------------------------------------
// The seeds of the record files' fuzz target (record_file_seeds.h), each folder through
// an import and an export: the same bytes back, or a refusal with its reason and nothing
// brought in. data_tool_test.cpp takes them through quelvaro-datos itself.

class FuzzSeed : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzSeed, ComesBackByteForByteOrIsRefusedWithItsReason) {
  const server_testing::RecordFileSeed seed = server_testing::ReadRecordFileSeed(GetParam());
  ASSERT_NE(seed.layout, nullptr);
  const std::string file = seed.layout->file_name;

  TestDatabase db;
  const Outcome outcome = ImportFiles(db, seed.folder);
  if (outcome.refusal.refused()) {
    EXPECT_TRUE(messages::RefusalText(outcome.refusal).starts_with("El archivo \"" + file + "\""))
        << messages::RefusalText(outcome.refusal);
    EXPECT_NE(seed.folder.at(file).size() % seed.layout->length, 0u)
        << "a whole file refused: " << messages::RefusalText(outcome.refusal);
    EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());
  } else {
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
    EXPECT_EQ(testing_support::Exported(db), seed.folder);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, FuzzSeed, ::testing::ValuesIn(server_testing::RecordFileSeeds()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& p) {
                           return server_testing::SeedCaseName(p.index, p.param);
                         });

}  // namespace
}  // namespace server
