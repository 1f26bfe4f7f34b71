// quelvaro-datos importar: the folder's five files into a prepared database that holds no
// record, in one transaction, part by part.

#include <memory>
#include <set>
#include <span>
#include <vector>

#include "server/schema.h"
#include "server/statements.h"
#include "server/transfer.h"
#include "server/transfer_parts.h"
#include "store/file_sale.h"

namespace server {

using storage::File;
using storage::FileOperation;
using storage::FileSystem;
using storage::RecordLayout;
using store::Outcome;
using store::ServerStep;

namespace {

// A data file of the folder, open, and how many records it holds.
struct Source {
  const RecordLayout* layout;
  std::unique_ptr<File> file;
  int64_t records = 0;
};

// The names of the five tables, as an array parameter.
std::string AllTables() {
  std::string tables;
  for (const RecordLayout* layout : storage::DataFileLayouts()) {
    // Appended piece by piece: GCC 12 takes a sum of strings here at -O3 for an
    // overlapping copy (-Wrestrict, a false alarm).
    tables += tables.empty() ? "{" : ",";
    tables += TableOf(*layout);
  }
  return tables + "}";
}

// Undoes a sale that the folder has left half done, as the program's start does there.
storage::Status UndoHalfSale(FileSystem& folder, Refusal* refusal, TransferWatcher* watcher) {
  bool journal = false;
  storage::Status status = folder.Exists(store::kJournalFile, &journal);
  if (!status.ok() || !journal) return status;
  storage::Recovery recovery;
  status = storage::RollBackInterruptedAction(folder, store::kJournalFile, &recovery);
  if (recovery.damaged || !status.ok()) {
    refusal->why = recovery.damaged ? Refusal::Why::kJournalDamaged : Refusal::Why::kSaleNotUndone;
    refusal->file = store::kJournalFile;
    refusal->recovery = recovery;
    refusal->cause = status;
    return status;
  }
  if (recovery.rolled_back && watcher) watcher->SaleUndone();
  return status;
}

// Opens each data file of the folder and checks it: whole records, and no catalog of
// more records than its list can show.
Outcome OpenSources(FileSystem& folder, std::vector<Source>* sources, Refusal* refusal) {
  for (const RecordLayout* layout : storage::DataFileLayouts()) {
    bool exists = false;
    Outcome status = folder.Exists(layout->file_name, &exists);
    if (!status.ok()) return status;
    if (!exists) continue;
    Source source{layout, nullptr};
    status = folder.Open(layout->file_name, storage::OpenMode::kReadOnly, &source.file);
    int64_t bytes = 0;
    if (status.ok()) status = source.file->Length(&bytes);
    if (!status.ok()) return status;
    const auto length = static_cast<int64_t>(layout->length);
    if (bytes % length != 0) {
      refusal->why = Refusal::Why::kNotWholeRecords;
      refusal->file = layout->file_name;
      refusal->bytes = bytes;
      refusal->record_length = length;
      return Outcome::OK();
    }
    source.records = bytes / length;
    if (storage::IsCatalog(*layout) && source.records > storage::kMostCatalogRecords) {
      refusal->why = Refusal::Why::kTooManyRecords;
      refusal->file = layout->file_name;
      refusal->most_records = storage::kMostCatalogRecords;
      return Outcome::OK();
    }
    sources->push_back(std::move(source));
  }
  return Outcome::OK();
}

// Whether any of the five tables holds a record (what `archivos` says does not count: a
// desk opened once on a new database marks its files, and `preparar` makes all five).
Outcome HoldsRecords(Connection& connection, bool* holds) {
  std::string sql = "SELECT false";
  for (const RecordLayout* layout : storage::DataFileLayouts())
    sql += " OR EXISTS (SELECT FROM " + TableOf(*layout) + ")";
  Result result;
  Outcome status = connection.Run(sql, {}, Format::kText, &result);
  if (status.ok()) *holds = result.text(0, 0) == "t";
  return status;
}

// The rows of `cerrojos`, which every writer takes first: while the import holds them no
// desk writes, and an import that cannot have them is told so.
Outcome TakeLockRows(Connection& connection) {
  return connection.Run("SELECT tabla FROM cerrojos WHERE tabla = ANY($1::text[]) ORDER BY orden FOR UPDATE",
                        {Param::Text(AllTables())}, Format::kText, nullptr, ServerStep::kUpdate);
}

// `archivos` as the folder's files say: the missing ones not there, the others there.
Outcome MarkFiles(Connection& connection, const std::vector<Source>& sources) {
  Result marked;
  Outcome status = connection.Run("SELECT nombre FROM archivos", {}, Format::kText, &marked);
  std::set<std::string> there;
  for (int row = 0; status.ok() && row < marked.rows(); ++row) there.insert(marked.text(row, 0));
  std::set<std::string> wanted;
  for (const Source& source : sources) wanted.insert(source.layout->file_name);
  for (const RecordLayout* layout : storage::DataFileLayouts()) {
    const std::string name = layout->file_name;
    if (!status.ok()) break;
    if (wanted.count(name) && !there.count(name)) {
      status = connection.Run("INSERT INTO archivos VALUES ($1) ON CONFLICT DO NOTHING", {Param::Text(name)},
                              Format::kText, nullptr, ServerStep::kUpdate);
    } else if (!wanted.count(name) && there.count(name)) {
      status = connection.Run("DELETE FROM archivos WHERE nombre = $1", {Param::Text(name)}, Format::kText, nullptr,
                              ServerStep::kUpdate);
    }
  }
  return status;
}

// The statement that brings one part in: the records of $1, cut into their fields by the
// server, at the positions after $2, $3 of them.
std::string InsertPart(const RecordLayout& layout) {
  std::string columns = "pos";
  for (const std::string& column : ColumnsOf(layout)) columns += ", " + column;
  return "INSERT INTO " + TableOf(layout) + " (" + columns + ") SELECT $2::integer + i, " +
         FieldsOfValue(layout, "$1::bytea", "(i - 1) * " + std::to_string(layout.length) + " + ") +
         " FROM generate_series(1, $3::integer) AS i";
}

// The records of one file, part by part, in their order.
Outcome SendRecords(Connection& connection, Source& source, TransferWatcher* watcher, Refusal* refusal) {
  const RecordLayout& layout = *source.layout;
  Progress progress{layout.file_name, 0, source.records, false};
  if (watcher) watcher->Moved(progress);
  const std::string sql = InsertPart(layout);
  std::vector<uint8_t> part(static_cast<size_t>(std::min(RecordsPerPart(layout), source.records)) * layout.length);
  while (progress.done < source.records) {
    const int64_t count = std::min(RecordsPerPart(layout), source.records - progress.done);
    const std::span<uint8_t> bytes(part.data(), static_cast<size_t>(count) * layout.length);
    size_t got = 0;
    Outcome status = source.file->ReadAt(progress.done * static_cast<int64_t>(layout.length), bytes, &got);
    if (!status.ok()) return status;
    if (got != bytes.size()) {
      // Shorter than when it was checked: told as the file now is.
      refusal->why = Refusal::Why::kNotWholeRecords;
      refusal->file = layout.file_name;
      refusal->bytes = progress.done * static_cast<int64_t>(layout.length) + static_cast<int64_t>(got);
      refusal->record_length = static_cast<int64_t>(layout.length);
      return Outcome::OK();
    }
    status = connection.Run(
        sql, {Param::Bytes(bytes), Param::Text(std::to_string(progress.done)), Param::Text(std::to_string(count))},
        Format::kText, nullptr, ServerStep::kUpdate);
    if (!status.ok()) return status;
    progress.done += count;
    if (watcher) watcher->Moved(progress);
  }
  progress.finished = true;
  if (watcher) watcher->Moved(progress);
  return Outcome::OK();
}

}  // namespace

Outcome Import(Connection& connection, FileSystem& folder, Refusal* refusal, TransferWatcher* watcher) {
  *refusal = {};
  Outcome status = UndoHalfSale(folder, refusal, watcher);
  if (!status.ok() || refusal->refused()) return status;
  std::vector<Source> sources;
  status = OpenSources(folder, &sources, refusal);
  if (!status.ok() || refusal->refused()) return status;

  status = InTransfer(connection, Access::kWrite, *refusal, [&] {
    Outcome s = CheckSchema(connection);
    if (s.not_prepared() && s.found_version() == 0) refusal->why = Refusal::Why::kNoTables;
    if (!s.ok()) return s;
    // Told at once when the database is not empty; and checked again once no one else
    // may write, since a desk may have written in between.
    bool holds = false;
    s = HoldsRecords(connection, &holds);
    if (s.ok() && !holds) s = TakeLockRows(connection);
    if (s.ok() && !holds) s = HoldsRecords(connection, &holds);
    if (s.busy_elsewhere()) refusal->why = Refusal::Why::kBusy;
    if (!s.ok()) return s;
    if (holds) {
      refusal->why = Refusal::Why::kDatabaseHasData;
      return Outcome::OK();
    }
    s = MarkFiles(connection, sources);
    for (Source& source : sources) {
      if (!s.ok() || refusal->refused()) break;
      s = SendRecords(connection, source, watcher, refusal);
    }
    // Every table changed, as far as a desk that has read one can tell.
    if (s.ok() && !refusal->refused()) {
      s = connection.Run("UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = ANY($1::text[])",
                         {Param::Text(AllTables())}, Format::kText, nullptr, ServerStep::kUpdate);
    }
    return s;
  });
  for (Source& source : sources) (void)source.file->Close();
  return status;
}

}  // namespace server
