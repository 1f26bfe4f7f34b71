#include "server/transfer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "server/schema.h"
#include "storage/replace_by_rewrite.h"
#include "storage/rollback_journal.h"

namespace server {

using storage::FileOperation;
using storage::FileSystem;
using storage::RecordLayout;
using storage::Status;

namespace {

// Runs `body` between BEGIN and COMMIT, or rolls back.
Status InTransaction(Connection& connection, const char* begin, const std::function<Status()>& body) {
  Status status = connection.Open();
  if (status.ok()) status = connection.Run(begin);
  if (status.ok()) status = body();
  if (!status.ok()) {
    if (connection.connected()) (void)connection.Run("ROLLBACK");
    return status;
  }
  return connection.Run("COMMIT", FileOperation::kUpdate);
}

Status ReadWhole(FileSystem& fs, const std::string& name, std::vector<uint8_t>* bytes) {
  std::unique_ptr<storage::File> file;
  Status status = fs.Open(name, storage::OpenMode::kReadOnly, &file);
  if (!status.ok()) return status;
  int64_t length = 0;
  status = file->Length(&length);
  if (status.ok()) {
    bytes->resize(static_cast<size_t>(length));
    size_t got = 0;
    status = file->ReadAt(0, *bytes, &got);
    bytes->resize(got);
  }
  Status closed = file->Close();
  return status.ok() ? closed : status;
}

// The sum of the rows of every table and of the files that exist; a failure when the
// tables are not there.
Status RowsHeld(Connection& connection, int64_t* rows) {
  std::string sql = "SELECT (SELECT count(*) FROM archivos)";
  for (const RecordLayout* layout : storage::DataFileLayouts()) sql += " + (SELECT count(*) FROM " + TableOf(*layout) + ")";
  Result result;
  Status status = connection.Run(sql, {}, Format::kText, &result);
  if (status.ok()) *rows = result.integer(0, 0);
  return status;
}

// The most records that a catalog's list can show (its record numbers are 16-bit); the
// sales and their lines are never listed whole and may hold any number.
constexpr int64_t kMostRecords = 32767;

bool IsCatalog(const RecordLayout* layout) {
  return layout == &storage::ClienteLayout() || layout == &storage::ProductoLayout() ||
         layout == &storage::ProveedorLayout();
}

}  // namespace

Status Prepare(Connection& connection, Refusal* refusal) {
  *refusal = {};
  return InTransaction(connection, "BEGIN", [&] {
    Result result;
    Status status = connection.Run(
        "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p', 'm')",
        {}, Format::kText, &result);
    if (!status.ok()) return status;
    if (result.integer(0, 0) > 0) {
      refusal->reason = "La base de datos no está vacía: ya tiene tablas. \"preparar\" solo crea las tablas en una base "
                        "de datos nueva.";
      return Status::ServerError(connection.server(), FileOperation::kUpdate, "", refusal->reason);
    }
    return connection.Run(SchemaSql(), FileOperation::kUpdate);
  });
}

Status Import(Connection& connection, FileSystem& folder, Refusal* refusal) {
  *refusal = {};
  bool journal = false;
  Status status = folder.Exists(storage::kJournalFile, &journal);
  if (!status.ok()) return status;
  if (journal) {
    refusal->reason = std::string("La carpeta tiene el diario de una venta a medias (\"") + storage::kJournalFile +
                      "\"): abra el programa en esa carpeta una vez, para que deshaga esa venta, y ciérrelo antes de "
                      "importar.";
    return status;
  }
  // Every file read and checked before anything is sent.
  std::map<const RecordLayout*, std::vector<uint8_t>> files;
  for (const RecordLayout* layout : storage::DataFileLayouts()) {
    bool exists = false;
    status = folder.Exists(layout->file_name, &exists);
    if (!status.ok()) return status;
    if (!exists) continue;
    std::vector<uint8_t>& bytes = files[layout];
    status = ReadWhole(folder, layout->file_name, &bytes);
    if (!status.ok()) return status;
    if (bytes.size() % layout->length != 0) {
      refusal->reason = std::string("El archivo \"") + layout->file_name + "\" no tiene un número entero de registros (" +
                        std::to_string(bytes.size()) + " bytes, registros de " + std::to_string(layout->length) +
                        "): no se importa nada.";
      return status;
    }
    if (IsCatalog(layout) && static_cast<int64_t>(bytes.size() / layout->length) > kMostRecords) {
      refusal->reason = std::string("El archivo \"") + layout->file_name + "\" tiene más de " +
                        std::to_string(kMostRecords) + " registros: no se importa nada.";
      return status;
    }
  }
  return InTransaction(connection, "BEGIN", [&] {
    int64_t rows = 0;
    Status s = RowsHeld(connection, &rows);
    if (!s.ok()) {
      if (s.sqlstate() == "42P01") {
        refusal->reason = "La base de datos no tiene las tablas del programa: prepárela primero con "
                          "\"quelvaro-datos preparar\".";
      }
      return s;
    }
    if (rows > 0) {
      refusal->reason = "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía.";
      return Status::ServerError(connection.server(), FileOperation::kUpdate, "", refusal->reason);
    }
    for (const auto& [layout, bytes] : files) {
      s = connection.Run("INSERT INTO archivos VALUES ($1)", {Param::Text(layout->file_name)}, Format::kText, nullptr,
                         FileOperation::kUpdate);
      if (!s.ok()) return s;
      if (bytes.empty()) continue;
      // The records, cut into their fields by the server, in their order.
      std::string columns = "pos";
      std::string values = "i";
      const std::vector<std::string> names = ColumnsOf(*layout);
      for (size_t f = 0; f < names.size(); ++f) {
        columns += ", " + names[f];
        values += ", substring($1::bytea from (i - 1) * " + std::to_string(layout->length) + " + " +
                  std::to_string(layout->fields[f].offset + 1) + " for " + std::to_string(layout->fields[f].width) + ")";
      }
      const int64_t count = static_cast<int64_t>(bytes.size() / layout->length);
      if (s.ok()) {
        s = connection.Run("INSERT INTO " + TableOf(*layout) + " (" + columns + ") SELECT " + values +
                               " FROM generate_series(1, $2::integer) AS i",
                           {Param::Bytes(bytes), Param::Text(std::to_string(count))}, Format::kText, nullptr,
                           FileOperation::kUpdate);
      }
      if (!s.ok()) return s;
    }
    return s;
  });
}

Status Export(Connection& connection, FileSystem& folder, Refusal* refusal) {
  *refusal = {};
  std::vector<std::string> present;
  for (const RecordLayout* layout : storage::DataFileLayouts()) present.push_back(layout->file_name);
  present.push_back(storage::kJournalFile);
  for (const std::string& name : present) {
    bool exists = false;
    Status status = folder.Exists(name, &exists);
    if (!status.ok()) return status;
    if (exists) {
      refusal->reason = "La carpeta ya tiene datos (\"" + name + "\"): exporte a una carpeta vacía.";
      return status;
    }
  }
  // One snapshot of all five.
  std::map<const RecordLayout*, std::vector<uint8_t>> files;
  Status status = InTransaction(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&] {
    for (const RecordLayout* layout : storage::DataFileLayouts()) {
      std::string expression;
      for (const std::string& column : ColumnsOf(*layout)) expression += (expression.empty() ? "" : " || ") + column;
      Result result;
      Status s = connection.Run(
          "SELECT (SELECT count(*) FROM archivos WHERE nombre = $1), "
          "(SELECT coalesce(string_agg(" + expression + ", ''::bytea ORDER BY pos), ''::bytea) FROM " +
              TableOf(*layout) + ")",
          {Param::Text(layout->file_name)}, Format::kBinary, &result);
      if (!s.ok()) return s;
      const bool exists = result.integer(0, 0) > 0;
      const std::span<const uint8_t> bytes = result.bytes(0, 1);
      if (exists) files[layout].assign(bytes.begin(), bytes.end());
    }
    return Status::OK();
  });
  if (!status.ok()) return status;
  for (const auto& [layout, bytes] : files) {
    status = storage::ReplaceWithImage(folder, layout->file_name, std::string(layout->file_name) + ".nuevo", bytes);
    if (!status.ok()) return status;
  }
  return status;
}

}  // namespace server
