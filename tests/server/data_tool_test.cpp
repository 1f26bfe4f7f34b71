// quelvaro-datos as whoever sets up a practice runs it: from a desk's folder, whose
// quelvaro.servidor names the server; its words on standard output and error, its exit
// code, and what it leaves on the server and in the folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "messages/folder_messages.h"
#include "messages/server_messages.h"
#include "record_file_seeds.h"
#include "server/server_settings.h"
#include "storage/folder_guard.h"
#include "storage/rollback_journal.h"
#include "store/file_sale.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using testing_support::DataFiles;
using testing_support::TestDatabase;

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// The desk's folder (the working folder while the test runs) with its settings file,
// and the tool run from it.
class DataTool : public ::testing::Test {
 protected:
  void UseServer(const std::string& settings) {
    testing_support::WriteBytes(kSettingsFile, testing_support::Bytes(settings));
  }

  ToolRun Tool(const std::vector<std::string>& args) {
    std::string command = "exec " + Quoted(QUELVARO_DATOS_PROGRAM);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    const fs::path err = desk_.path() / "err.txt";
    command += " </dev/null 2>" + Quoted(err.string());
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "popen failed";
      return run;
    }
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = ReadText(err);
    fs::remove(err);
    return run;
  }

  // The tool with its standard error on a terminal of its own, as a person runs it; what
  // the terminal showed, its line ends as the program wrote them.
  ToolRun ToolOnATerminal(const std::vector<std::string>& args) {
    ToolRun run;
    int terminal = -1;
    int side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
      return run;
    }
    const fs::path out = desk_.path() / "out.txt";
    const pid_t child = fork();
    if (child == 0) {
      const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
      dup2(out_fd, 1);
      dup2(side, 2);
      close(terminal);
      std::vector<char*> argv{const_cast<char*>(QUELVARO_DATOS_PROGRAM)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(side);
    char buffer[4096];
    // Read until the program has gone and its terminal with it (EIO).
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
      run.err.append(buffer, static_cast<size_t>(got));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadText(out);
    fs::remove(out);
    // The terminal ends each line with a carriage return before the new line.
    for (size_t at; (at = run.err.find("\r\n")) != std::string::npos;) run.err.replace(at, 2, "\n");
    return run;
  }

  // Every name in a folder, the lock file included.
  static std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

  // A data folder inside the desk's, with these files.
  fs::path Folder(const std::string& name, const DataFiles& files) {
    const fs::path folder = desk_.path() / name;
    fs::create_directory(folder);
    for (const auto& [file, bytes] : files) testing_support::WriteBytes((folder / file).string(), bytes);
    return folder;
  }
  static DataFiles FilesIn(const fs::path& folder) {
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    DataFiles files = testing_support::FilesInFolder();
    fs::current_path(here);
    return files;
  }

  testing_support::ScratchDir desk_;
};

const DataFiles kPractice = {
    {"clientes.dat", testing_support::Record(storage::ClienteLayout(), {"1", "Ana", "Pérez", "Gato"})},
    {"ventas.dat", {}},
};

// The server as the tool names it ("<host>, base <database>", whichever the role).
std::string DescribedServer(const TestDatabase& db) { return SettingsFromText(db.conninfo()).settings.server; }

TEST_F(DataTool, PreparesANewDatabaseAndAgainAtWill) {
  TestDatabase db(TestDatabase::Made::kEmpty);
  UseServer("# the practice's server, as the database's owner\n" + db.owner_conninfo() + "\n");
  ToolRun run = Tool({"preparar"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Se crearon las tablas y vistas en el servidor \"" + DescribedServer(db) +
                         "\" y se dieron los permisos a quelvaro_puesto y quelvaro_informes.\n");
  testing_support::PgSession session(db.owner_conninfo());
  // The five files are there, empty, as in a new folder.
  EXPECT_EQ(session.Value("SELECT string_agg(nombre, ' ' ORDER BY nombre) FROM archivos"),
            "clientes.dat detalleventas.dat productos.dat proveedores.dat ventas.dat")
      << session.error();
  // The views decode the fields for the practice's own reports.
  EXPECT_EQ(session.Value("SELECT count(*) FROM clientes_texto"), "0") << session.error();

  // Run again, it gives the rights again and changes nothing else.
  ASSERT_TRUE(session.Exec("REVOKE INSERT ON ventas FROM quelvaro_puesto")) << session.error();
  run = Tool({"preparar"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Las tablas del servidor \"" + DescribedServer(db) +
                         "\" ya estaban preparadas: se dieron los permisos a quelvaro_puesto y quelvaro_informes.\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(session.Value("SELECT has_table_privilege('quelvaro_puesto', 'ventas', 'INSERT')"), "t");
  EXPECT_EQ(session.Value("SELECT count(*) FROM archivos"), "5");
}

TEST_F(DataTool, ImportsAFolderAndExportsItIntoANewOne) {
  TestDatabase db;
  UseServer(db.owner_conninfo());
  const fs::path from = Folder("datos", kPractice);
  ToolRun run = Tool({"importar", from.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Se importaron los datos de \"" + from.string() + "\" al servidor \"" + DescribedServer(db) + "\".\n");
  EXPECT_EQ(run.err, "");
  testing_support::PgSession session(db.owner_conninfo());
  EXPECT_EQ(session.Value("SELECT apellido FROM clientes_texto"), "Pérez") << session.error();

  const fs::path to = desk_.path() / "copia";
  run = Tool({"exportar", to.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Se exportaron los datos del servidor \"" + DescribedServer(db) + "\" a \"" + to.string() + "\".\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FilesIn(to), kPractice);

  // Once more into the same folder: it holds the data now, and stays as it is.
  run = Tool({"exportar", to.string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "quelvaro-datos: La carpeta ya tiene datos (\"clientes.dat\"): exporte a una carpeta vacía.\n");
  EXPECT_EQ(FilesIn(to), kPractice);
}

// A folder is left with the files it had, the folder guard's lock file too: made for the
// visit, it goes again; there before, it stays.
TEST_F(DataTool, LeavesEachFolderWithTheFilesItHad) {
  TestDatabase db;
  UseServer(db.owner_conninfo());
  for (const bool had_lock_file : {false, true}) {
    SCOPED_TRACE(had_lock_file ? "with a lock file" : "without a lock file");
    DataFiles from_files = kPractice;
    if (had_lock_file) from_files[storage::kLockFileName] = testing_support::Bytes("host=mostrador\n");
    const fs::path from = Folder(had_lock_file ? "datos-con" : "datos-sin", from_files);
    const fs::path to = Folder(had_lock_file ? "copia-con" : "copia-sin", {});
    if (had_lock_file) testing_support::WriteBytes((to / storage::kLockFileName).string(), {});
    const std::set<std::string> from_names = NamesIn(from);
    const std::set<std::string> to_names = NamesIn(to);

    ToolRun run = Tool({"importar", from.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(NamesIn(from), from_names);
    run = Tool({"exportar", to.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::set<std::string> exported = to_names;
    for (const auto& [name, bytes] : kPractice) exported.insert(name);
    EXPECT_EQ(NamesIn(to), exported);
    EXPECT_EQ(FilesIn(to), kPractice);
    // The next import goes into a new database.
    testing_support::PgSession owner(db.owner_conninfo());
    ASSERT_TRUE(owner.Exec("DELETE FROM clientes")) << owner.error();
  }
}

// On a terminal each file's count of records goes by as it moves; into a file or a pipe
// (every other test here) nothing but the outcome is written.
TEST_F(DataTool, ShowsTheRecordsOfEachFileOnATerminal) {
  TestDatabase db;
  UseServer(db.owner_conninfo());
  const fs::path from = Folder("datos", kPractice);
  ToolRun run = ToolOnATerminal({"importar", from.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err,
            "\rclientes.dat: 0 de 1 registro\rclientes.dat: 1 de 1 registro\rclientes.dat: 1 de 1 registro\n"
            "\rventas.dat: 0 de 0 registros\rventas.dat: 0 de 0 registros\n");
  EXPECT_EQ(run.out,
            "Se importaron los datos de \"" + from.string() + "\" al servidor \"" + DescribedServer(db) + "\".\n");

  const fs::path to = desk_.path() / "copia";
  run = ToolOnATerminal({"exportar", to.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err,
            "\rclientes.dat: 0 registros\rclientes.dat: 1 registro\rclientes.dat: 1 de 1 registro\n"
            "\rventas.dat: 0 registros\rventas.dat: 0 registros\rventas.dat: 0 de 0 registros\n");
  EXPECT_EQ(FilesIn(to), kPractice);
}

// A folder with a sale left half done: the sale is undone there first, as the program's
// start would undo it, the user is told, and the folder as it was before that sale
// comes in.
TEST_F(DataTool, UndoesAHalfSaleFirstAndSaysSo) {
  TestDatabase db;
  UseServer(db.owner_conninfo());
  const fs::path from = Folder("datos", kPractice);
  fs::current_path(from);
  storage::RollbackJournal journal;
  journal.Add(storage::BeforeImage("ventas.dat", true, 0));
  journal.Add(storage::BeforeImage("detalleventas.dat", false, 0));
  ASSERT_TRUE(journal.Write(storage::RealFileSystem(), store::kJournalFile).ok());
  testing_support::WriteBytes("ventas.dat", testing_support::Record(storage::VentaLayout(), {"1", "22/12/2026"}));
  testing_support::WriteBytes("detalleventas.dat", testing_support::Record(storage::DetalleVentaLayout(), {"1"}));
  fs::current_path(desk_.path());

  const ToolRun run = Tool({"importar", from.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, messages::SaleUndoneText() + "\nSe importaron los datos de \"" + from.string() +
                         "\" al servidor \"" + DescribedServer(db) + "\".\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FilesIn(from), kPractice);
  EXPECT_EQ(testing_support::Exported(db), kPractice);
}

// A folder whose program is running (its guard taken, here by the test) is neither read
// nor written while it runs.
TEST_F(DataTool, LeavesAFolderWhoseProgramRuns) {
  TestDatabase db;
  UseServer(db.owner_conninfo());
  const fs::path from = Folder("datos", kPractice);
  const fs::path to = Folder("copia", {});
  storage::HolderNote me{"mostrador", "recepcion", getpid(), std::time(nullptr)};
  {
    storage::FolderGuard guard_from(storage::RealFileSystem());
    storage::FolderGuard guard_to(storage::RealFileSystem());
    fs::current_path(from);
    ASSERT_EQ(guard_from.Take(me), storage::GuardOutcome::kTaken);
    fs::current_path(to);
    ASSERT_EQ(guard_to.Take(me), storage::GuardOutcome::kTaken);
    fs::current_path(desk_.path());

    ToolRun run = Tool({"importar", from.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "quelvaro-datos: " + messages::InUseMessage(me, from.string()) +
                           " Cierre el programa en esa carpeta y vuelva a intentarlo.\n");
    EXPECT_EQ(testing_support::Exported(db), testing_support::NewDatabaseFiles());

    run = Tool({"exportar", to.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "quelvaro-datos: " + messages::InUseMessage(me, to.string()) +
                           " Cierre el programa en esa carpeta y vuelva a intentarlo.\n");
    EXPECT_TRUE(FilesIn(to).empty());
  }
  // The program closed: the same import goes through.
  const ToolRun run = Tool({"importar", from.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(testing_support::Exported(db), kPractice);
}

// What the tool says, and its exit code, when it cannot start on the work at all.
TEST_F(DataTool, SaysWhyItCannotStart) {
  struct Case {
    const char* what;
    std::optional<std::string> settings;  // none: no quelvaro.servidor
    std::vector<std::string> args;
    int exit_code;
    std::string err_start;
  };
  const Case cases[] = {
      {"no settings file",
       std::nullopt,
       {"preparar"},
       1,
       "quelvaro-datos: no hay un archivo \"quelvaro.servidor\" en esta carpeta: ejecute quelvaro-datos en la carpeta "
       "de un puesto que guarda sus datos en el servidor.\n"},
      {"a password in it",
       "host=srv password=secreto",
       {"preparar"},
       1,
       "quelvaro-datos: El archivo \"quelvaro.servidor\" contiene una contraseña"},
      {"a server that is not there",
       "host=/nonexistent/socket dbname=q",
       {"exportar", "copia"},
       1,
       "quelvaro-datos: No se pudo conectar con el servidor de datos \"/nonexistent/socket, base q\": "},
      {"no command", "host=srv", {}, 2, "quelvaro-datos: uso:\n"},
      {"an unknown command", "host=srv", {"borrar"}, 2, "quelvaro-datos: uso:\n"},
      {"a folder missing", "host=srv", {"importar"}, 2, "quelvaro-datos: uso:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(kSettingsFile);
    if (c.settings) UseServer(*c.settings);
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The seeds of the record files' fuzz target (record_file_seeds.h), each folder through
// `importar` and then `exportar` into a new folder, as whoever moves a practice's
// folder in and out runs them: the same bytes back, or the import refused, with exit
// code 1 and a message that names the file, leaving its folder as it was and bringing
// nothing in.
class DataToolOnSeed : public DataTool, public ::testing::WithParamInterface<fs::path> {};

TEST_P(DataToolOnSeed, ComesBackByteForByteOrIsRefusedNamingTheFile) {
  const server_testing::RecordFileSeed seed = server_testing::ReadRecordFileSeed(GetParam());
  ASSERT_NE(seed.layout, nullptr);
  const std::string file = seed.layout->file_name;
  TestDatabase db;
  UseServer(db.owner_conninfo());
  const fs::path from = Folder("datos", seed.folder);
  const fs::path to = desk_.path() / "copia";

  const ToolRun imported = Tool({"importar", from.string()});
  EXPECT_EQ(FilesIn(from), seed.folder) << "the import changed its folder";
  const ToolRun exported = Tool({"exportar", to.string()});
  EXPECT_EQ(exported.exit_code, 0) << exported.err;
  if (imported.exit_code == 0) {
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(FilesIn(to), seed.folder);
    return;
  }
  EXPECT_EQ(imported.exit_code, 1);
  EXPECT_TRUE(imported.err.starts_with("quelvaro-datos: El archivo \"" + file + "\"")) << imported.err;
  EXPECT_EQ(imported.out, "");
  ASSERT_EQ(seed.folder.count(file), 1u) << "a missing file refused: " << imported.err;
  EXPECT_NE(seed.folder.at(file).size() % seed.layout->length, 0u) << "a whole file refused: " << imported.err;
  EXPECT_EQ(FilesIn(to), testing_support::NewDatabaseFiles()) << "the refused import brought something in";
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, DataToolOnSeed, ::testing::ValuesIn(server_testing::RecordFileSeeds()),
                         [](const ::testing::TestParamInfo<fs::path>& p) {
                           return server_testing::SeedCaseName(p.index, p.param);
                         });

}  // namespace
}  // namespace server
