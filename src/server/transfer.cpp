#include "server/transfer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "server/schema.h"
#include "storage/closing.h"
#include "storage/replace_by_rewrite.h"
#include "store/file_sale.h"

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
  return storage::CloseKeepingFirstError(*file, std::move(status));
}

// The sum of the records of every table; a failure when the tables are not there. Which
// "files" exist says nothing: a new database has the five, and a desk marks those it opens.
Status RowsHeld(Connection& connection, int64_t* rows) {
  std::string sql = "SELECT 0";
  for (const RecordLayout* layout : storage::DataFileLayouts()) sql += " + (SELECT count(*) FROM " + TableOf(*layout) + ")";
  Result result;
  Status status = connection.Run(sql, {}, Format::kText, &result);
  if (status.ok()) *rows = result.integer(0, 0);
  return status;
}

}  // namespace

Status Import(Connection& connection, FileSystem& folder, Refusal* refusal) {
  *refusal = {};
  bool journal = false;
  Status status = folder.Exists(store::kJournalFile, &journal);
  if (!status.ok()) return status;
  if (journal) {
    refusal->why = Refusal::Why::kSaleHalfDone;
    refusal->file = store::kJournalFile;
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
      refusal->why = Refusal::Why::kNotWholeRecords;
      refusal->file = layout->file_name;
      refusal->bytes = static_cast<int64_t>(bytes.size());
      refusal->record_length = static_cast<int64_t>(layout->length);
      return status;
    }
    if (storage::IsCatalog(*layout) && static_cast<int64_t>(bytes.size() / layout->length) > storage::kMostCatalogRecords) {
      refusal->why = Refusal::Why::kTooManyRecords;
      refusal->file = layout->file_name;
      refusal->most_records = storage::kMostCatalogRecords;
      return status;
    }
  }
  return InTransaction(connection, "BEGIN", [&] {
    Status s = CheckSchema(connection);
    if (s.not_prepared() && s.found_version() == 0) refusal->why = Refusal::Why::kNoTables;
    int64_t rows = 0;
    if (s.ok()) s = RowsHeld(connection, &rows);
    if (!s.ok()) return s;
    if (rows > 0) {
      refusal->why = Refusal::Why::kDatabaseHasData;
      return Status::ServerError(connection.server(), FileOperation::kUpdate, "", "");
    }
    // The files that exist are the folder's.
    s = connection.Run("DELETE FROM archivos", FileOperation::kUpdate);
    if (!s.ok()) return s;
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
  present.push_back(store::kJournalFile);
  for (const std::string& name : present) {
    bool exists = false;
    Status status = folder.Exists(name, &exists);
    if (!status.ok()) return status;
    if (exists) {
      refusal->why = Refusal::Why::kFolderHasData;
      refusal->file = name;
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
