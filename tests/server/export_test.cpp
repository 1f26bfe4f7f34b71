// server::Export as an admin must be able to trust it: one snapshot however others
// commit while it reads, no data file under its name unless it is whole whichever file
// call fails, and nothing written through a name that was there before it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/transfer.h"
#include "server/transfer_parts.h"
#include "support/fault_injecting_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/server_files.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using testing_support::DataFiles;
using testing_support::FilesInFolder;
using testing_support::TestDatabase;

std::vector<uint8_t> Records(const std::string& file, int64_t count) {
  const storage::RecordLayout& layout = testing_support::LayoutOfFile(file);
  std::mt19937 random(static_cast<unsigned>(count));
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(layout.length * static_cast<size_t>(count));
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
  return bytes;
}

// A practice's files, the sales in more than one part; the suppliers' file missing.
DataFiles Practice() {
  const int64_t sales = RecordsPerPart(storage::VentaLayout()) + 10;
  return {{"clientes.dat", Records("clientes.dat", 40)},
          {"productos.dat", Records("productos.dat", 25)},
          {"ventas.dat", Records("ventas.dat", sales)},
          {"detalleventas.dat", Records("detalleventas.dat", 150)}};
}

// Calls `hook` at each step of the transfer.
class Hook final : public TransferWatcher {
 public:
  explicit Hook(std::function<void(const Progress&)> hook) : hook_(std::move(hook)) {}
  void Moved(const Progress& progress) override { hook_(progress); }

 private:
  std::function<void(const Progress&)> hook_;
};

struct Outcome {
  store::Outcome status;
  Refusal refusal;
};

Outcome ExportHere(const TestDatabase& db, storage::FileSystem& folder, TransferWatcher* watcher = nullptr) {
  Connection connection(db.settings());
  Outcome outcome;
  outcome.status = Export(connection, folder, &outcome.refusal, watcher);
  return outcome;
}

// Another session commits between two of the export's reads: after the first part of
// the first file, it changes the files that the export reads after it. The export gives
// the data as they were before that commit.
TEST(Export, IsOneSnapshotWhileAnotherSessionCommits) {
  TestDatabase db;
  const DataFiles before = Practice();
  testing_support::Import(db, before);
  testing_support::PgSession other(db.owner_conninfo());
  bool committed = false;
  Hook commit_once([&](const Progress& progress) {
    if (committed || progress.done == 0) return;
    committed = true;
    EXPECT_TRUE(other.Exec(
        "BEGIN;"
        "DELETE FROM productos WHERE pos = 25;"
        "INSERT INTO ventas (pos, numfactura, fecha, codigocliente, formapago, total) "
        "  SELECT pos + 100000, numfactura, fecha, codigocliente, formapago, total FROM ventas WHERE pos = 1;"
        "DELETE FROM detalleventas;"
        "INSERT INTO archivos VALUES ('proveedores.dat');"
        "COMMIT"))
        << other.error();
  });
  testing_support::ScratchDir folder;
  const Outcome outcome = ExportHere(db, storage::RealFileSystem(), &commit_once);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
  EXPECT_TRUE(committed);
  EXPECT_EQ(FilesInFolder(), before);
  // The commit did change what a later export reads.
  const DataFiles after = testing_support::Exported(db);
  EXPECT_NE(after.at("productos.dat"), before.at("productos.dat"));
  EXPECT_NE(after.at("ventas.dat"), before.at("ventas.dat"));
  EXPECT_TRUE(after.at("detalleventas.dat").empty());
  EXPECT_EQ(after.count("proveedores.dat"), 1u);
}

// Every file call of the export fails in turn, in each way a disk fails. A data file is
// under its name only if it is whole; a single failure leaves the folder as it was.
TEST(Export, CutOffAtAnyFileCallLeavesNoDataFileUnlessWhole) {
  TestDatabase db;
  const DataFiles files = Practice();
  testing_support::Import(db, files);
  using testing_support::FaultKind;
  for (const FaultKind kind : {FaultKind::kFailOnce, FaultKind::kShortWrite, FaultKind::kDoneThenFail,
                               FaultKind::kDiskFull, FaultKind::kDiskGone}) {
    int failed = 0;
    for (int64_t call = 1;; ++call) {
      SCOPED_TRACE(std::string(testing_support::FaultKindName(kind)) + " at call " + std::to_string(call));
      testing_support::ScratchDir folder;
      testing_support::FaultInjectingFileSystem faults;
      faults.Arm({kind, call, EIO, 100});
      const Outcome outcome = ExportHere(db, faults);
      if (!faults.fault_fired()) {
        ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
        EXPECT_EQ(FilesInFolder(), files);
        break;
      }
      const DataFiles left = FilesInFolder();
      for (const auto& [name, bytes] : files) {
        if (left.count(name)) {
          EXPECT_EQ(left.at(name), bytes) << name << " is under its name but not whole";
        }
      }
      if (outcome.status.ok()) continue;  // a failure that the export could do without
      ++failed;
      EXPECT_FALSE(outcome.refusal.refused()) << messages::RefusalText(outcome.refusal);
      if (kind == FaultKind::kFailOnce) {
        EXPECT_EQ(left, DataFiles{}) << "a single failure left files behind";
      }
    }
    EXPECT_GT(failed, 20) << testing_support::FaultKindName(kind);
  }
}

// An export killed half way leaves its temporary file; the next export into that folder
// takes it neither over nor away, and says what it is, until it is removed.
TEST(Export, AKilledExportsTemporaryFileIsRefusedByTheNext) {
  TestDatabase db;
  const DataFiles files = Practice();
  testing_support::Import(db, files);
  testing_support::ScratchDir folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Halfway into the sales, the first of which is written, the export stops for good.
    Hook stop([&](const Progress& progress) {
      if (progress.file != "ventas.dat" || progress.done == 0) return;
      (void)!write(ready[1], "x", 1);
      for (;;) pause();
    });
    Connection connection(db.settings());
    Refusal refusal;
    (void)Export(connection, storage::RealFileSystem(), &refusal, &stop);
    _exit(1);
  }
  close(ready[1]);
  char got = 0;
  const bool stopped = read(ready[0], &got, 1) == 1;
  close(ready[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(stopped) << "the export ended before the sales";

  const DataFiles left = FilesInFolder();
  ASSERT_EQ(left.count("ventas.dat.nuevo"), 1u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(left.count(name), 0u) << name;

  const Outcome next = ExportHere(db, storage::RealFileSystem());
  EXPECT_FALSE(next.status.ok() && !next.refusal.refused());
  EXPECT_EQ(messages::RefusalText(next.refusal),
            "La carpeta tiene un archivo que dejó una exportación que no terminó, o que otro puso con ese nombre "
            "(\"clientes.dat.nuevo\"): no se exportó nada. Bórrelo, o exporte a otra carpeta vacía.");
  EXPECT_EQ(FilesInFolder(), left);

  for (const auto& [name, bytes] : left) fs::remove(name);
  const Outcome again = ExportHere(db, storage::RealFileSystem());
  ASSERT_TRUE(again.status.ok()) << again.status.ToString();
  EXPECT_EQ(FilesInFolder(), files);
}

// A link planted under a temporary name, to a file outside the folder or to one that is
// not there yet, is written through neither by the check nor by the export itself.
TEST(Export, NeverWritesThroughALinkUnderItsTemporaryName) {
  TestDatabase db;
  testing_support::Import(db, Practice());
  testing_support::ScratchDir outside;
  testing_support::WriteBytes("victima", testing_support::Bytes("intacta"));
  const fs::path victim = outside.path() / "victima";
  const fs::path nowhere = outside.path() / "no-existe";
  for (const fs::path& target : {victim, nowhere}) {
    SCOPED_TRACE(target.string());
    testing_support::ScratchDir folder;
    fs::create_symlink(target, "productos.dat.nuevo");
    const Outcome outcome = ExportHere(db, storage::RealFileSystem());
    EXPECT_FALSE(outcome.status.ok() && !outcome.refusal.refused());
    EXPECT_EQ(outcome.refusal.why, Refusal::Why::kUnfinishedExport);
    EXPECT_EQ(outcome.refusal.file, "productos.dat.nuevo");
    EXPECT_EQ(testing_support::ReadBytes(victim.string()), testing_support::Bytes("intacta"));
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_TRUE(fs::is_symlink("productos.dat.nuevo"));
    for (const auto& [name, bytes] : Practice()) EXPECT_FALSE(fs::exists(name)) << name;
  }
}

}  // namespace
}  // namespace server
