// Moving a folder's data onto a server and back (server/transfer.h): an export of an
// import is the folder imported, byte for byte, missing files included; every refusal
// says why and leaves the database and the folder as they were.

#include "server/transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "storage/rollback_journal.h"
#include "support/case_name.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace server {
namespace {

using storage::Status;
using testing_support::DataFiles;
using testing_support::PgSession;
using testing_support::TestDatabase;

using Bytes = std::vector<uint8_t>;

struct Outcome {
  Status status;
  Refusal refusal;
};

// server::Import of these files, from a scratch folder of its own.
Outcome ImportFiles(const TestDatabase& db, const DataFiles& files) {
  testing_support::ScratchDir folder;
  testing_support::PutFiles(files);
  Connection connection(db.settings());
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
    if (GetParam().counts[i] >= 0) folder[layouts[i]->file_name] = AnyRecords(*layouts[i], GetParam().counts[i], random);
  }
  const Outcome imported = ImportFiles(db, folder);
  ASSERT_TRUE(imported.status.ok()) << imported.status.Message();
  ASSERT_FALSE(imported.refusal.refused()) << imported.refusal.reason;
  EXPECT_EQ(testing_support::Exported(db), folder);
}

const RoundTripCase kRoundTrips[] = {
    {"all five with records", {40, 25, 3, 60, 150}},
    {"all five empty", {0, 0, 0, 0, 0}},
    {"only clients", {12, -1, -1, -1, -1}},
    {"no files at all", {-1, -1, -1, -1, -1}},
    {"catalogs without sales", {1, 2, 0, -1, -1}},
    {"sales without catalogs", {-1, -1, -1, 5, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                           return testing_support::CaseName(info.index, info.param.what);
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
  EXPECT_EQ(outcome.refusal.reason, c.refusal);
  EXPECT_EQ(testing_support::Exported(db), before);
}

Bytes Of(const std::string& file, int count) {
  std::mt19937 random(5);
  return AnyRecords(testing_support::LayoutOfFile(file), count, random);
}

const ImportRefusal kImportRefusals[] = {
    {"a database with records", {{"clientes.dat", Of("clientes.dat", 1)}}, {{"productos.dat", Of("productos.dat", 2)}},
     "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía."},
    {"a database with an empty file", {{"ventas.dat", {}}}, {{"clientes.dat", Of("clientes.dat", 1)}},
     "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía."},
    {"a folder with a sale's journal", {},
     {{"clientes.dat", Of("clientes.dat", 1)}, {storage::kJournalFile, {'x'}}},
     "La carpeta tiene el diario de una venta a medias (\"ventas.jnl\"): abra el programa en esa carpeta una vez, "
     "para que deshaga esa venta, y ciérrelo antes de importar."},
    {"a file that is not a whole number of records", {},
     {{"clientes.dat", Of("clientes.dat", 2)}, {"productos.dat", Bytes(81, ' ')}},
     "El archivo \"productos.dat\" no tiene un número entero de registros (81 bytes, registros de 80): no se importa "
     "nada."},
    {"a file half a record long", {}, {{"detalleventas.dat", Bytes(13, ' ')}},
     "El archivo \"detalleventas.dat\" no tiene un número entero de registros (13 bytes, registros de 27): no se "
     "importa nada."},
    {"a catalog of more records than its list can show", {},
     {{"ventas.dat", Of("ventas.dat", 1)}, {"proveedores.dat", Of("proveedores.dat", 32768)}},
     "El archivo \"proveedores.dat\" tiene más de 32767 registros: no se importa nada."},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedImport, ::testing::ValuesIn(kImportRefusals),
                         [](const ::testing::TestParamInfo<ImportRefusal>& info) {
                           return testing_support::CaseName(info.index, info.param.what);
                         });

// A catalog up to what its list can show; the sales and their lines beyond it, since
// they are never listed whole.
TEST(Transfer, TheMostRecordsAListCanShowAreImported) {
  TestDatabase db;
  const DataFiles folder = {{"clientes.dat", Of("clientes.dat", 32767)},
                            {"ventas.dat", Of("ventas.dat", 40000)},
                            {"detalleventas.dat", Of("detalleventas.dat", 70000)}};
  const Outcome outcome = ImportFiles(db, folder);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.Message();
  EXPECT_FALSE(outcome.refusal.refused()) << outcome.refusal.reason;
  EXPECT_EQ(testing_support::Exported(db), folder);
}

// A database that has not been prepared has nothing to import into or export from.
TEST(Transfer, ADatabaseWithoutTheTablesIsRefused) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  const Outcome imported = ImportFiles(db, {{"clientes.dat", Of("clientes.dat", 1)}});
  EXPECT_EQ(imported.refusal.reason,
            "La base de datos no tiene las tablas del programa: prepárela primero con \"quelvaro-datos preparar\".");
  EXPECT_FALSE(imported.status.ok());

  testing_support::ScratchDir folder;
  Connection connection(db.settings());
  Refusal refusal;
  const Status exported = Export(connection, storage::RealFileSystem(), &refusal);
  EXPECT_FALSE(exported.ok());
  EXPECT_TRUE(exported.Message().starts_with("No se pudo leer los datos del servidor")) << exported.Message();
  EXPECT_TRUE(testing_support::FilesInFolder().empty());

  PgSession session(db.conninfo());
  EXPECT_EQ(session.Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0") << session.error();
}

// Prepare makes the tables in a new database, once.
TEST(Transfer, PrepareMakesTheTablesOnceOnly) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  Connection connection(db.owner_settings());
  Refusal refusal;
  Status status = Prepare(connection, &refusal);
  ASSERT_TRUE(status.ok()) << status.Message();
  EXPECT_FALSE(refusal.refused());
  const DataFiles folder = {{"proveedores.dat", Of("proveedores.dat", 3)}};
  ASSERT_TRUE(ImportFiles(db, folder).status.ok());

  status = Prepare(connection, &refusal);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(refusal.reason,
            "La base de datos no está vacía: ya tiene tablas. \"preparar\" solo crea las tablas en una base de datos "
            "nueva.");
  EXPECT_EQ(testing_support::Exported(db), folder);
}

// A statement of the import that fails is told with its own reason, not with what the
// server then says of every statement after it in the failed transaction; nothing is
// brought in. (The owner's constraint here stands for any refusal of the server's.)
TEST(Transfer, AFailureMidImportIsToldWithItsOwnReason) {
  TestDatabase db;
  PgSession owner(db.owner_conninfo());
  ASSERT_TRUE(owner.Exec("ALTER TABLE archivos ADD CONSTRAINT ninguno CHECK (nombre = '')")) << owner.error();
  const Outcome outcome = ImportFiles(db, {{"clientes.dat", Of("clientes.dat", 1)}, {"ventas.dat", {}}});
  EXPECT_FALSE(outcome.status.ok());
  EXPECT_NE(outcome.status.Message().find("\"ninguno\""), std::string::npos) << outcome.status.Message();
  EXPECT_EQ(owner.Value("SELECT count(*) FROM clientes"), "0") << owner.error();
}

// An export writes into an empty folder only: one that holds a data file or a journal
// is left as it is.
TEST(Transfer, ExportRefusesAFolderThatHoldsData) {
  TestDatabase db;
  testing_support::Import(db, {{"clientes.dat", Of("clientes.dat", 2)}, {"ventas.dat", {}}});
  for (const std::string name : {"ventas.dat", "productos.dat", storage::kJournalFile}) {
    SCOPED_TRACE(name);
    testing_support::ScratchDir folder;
    const DataFiles there = {{name, {'a', 'b'}}};
    testing_support::PutFiles(there);
    Connection connection(db.settings());
    Refusal refusal;
    Export(connection, storage::RealFileSystem(), &refusal);
    EXPECT_EQ(refusal.reason, "La carpeta ya tiene datos (\"" + name + "\"): exporte a una carpeta vacía.");
    EXPECT_EQ(testing_support::FilesInFolder(), there);
  }
}

// ---------------------------------------------------------------------------------------
// The seeds of the record files' fuzz target (tests/fuzz/record_files_fuzz.cpp), each
// read as that target reads it: a first byte choosing the file (its low bits) and
// whether it is missing (its top bit), three bytes of the target's own (a fault, a
// click), then the file's bytes. Each folder goes through an import and an export: the
// same bytes back, or a refusal with its reason and nothing brought in.

std::vector<std::filesystem::path> Seeds() {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(QUELVARO_RECORD_FILES_CORPUS)) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

class FuzzSeed : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzSeed, ComesBackByteForByteOrIsRefusedWithItsReason) {
  std::ifstream in(GetParam(), std::ios::binary);
  const Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(input.empty());
  const uint8_t choice = input[0];
  const storage::RecordLayout& layout = *storage::DataFileLayouts()[choice % 5];
  DataFiles folder;
  if ((choice & 0x80) == 0) folder[layout.file_name] = Bytes(input.begin() + std::min<size_t>(4, input.size()), input.end());

  TestDatabase db;
  const Outcome outcome = ImportFiles(db, folder);
  if (outcome.refusal.refused()) {
    EXPECT_TRUE(outcome.refusal.reason.starts_with("El archivo \"" + std::string(layout.file_name) + "\""))
        << outcome.refusal.reason;
    EXPECT_NE(folder.at(layout.file_name).size() % layout.length, 0u) << "a whole file refused: " << outcome.refusal.reason;
    EXPECT_TRUE(testing_support::Exported(db).empty());
  } else {
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.Message();
    EXPECT_EQ(testing_support::Exported(db), folder);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, FuzzSeed, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           return testing_support::CaseName(info.index, info.param.filename().string());
                         });

}  // namespace
}  // namespace server
