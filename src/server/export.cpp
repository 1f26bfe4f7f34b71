// quelvaro-datos exportar: the five files from one snapshot of the server, each fetched
// part by part into a temporary file of its own, and put under its name once all are
// whole.

#include <cerrno>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "server/schema.h"
#include "server/transfer.h"
#include "server/transfer_parts.h"
#include "storage/durable_names.h"
#include "store/file_sale.h"

namespace server {

using storage::File;
using storage::FileOperation;
using storage::FileSystem;
using storage::RecordLayout;
using store::Outcome;

namespace {

// The temporary file of a data file while the export writes it. A killed export leaves
// it behind, and the next export into that folder refuses it rather than taking it over
// (Refusal::Why::kUnfinishedExport).
std::string TempName(const RecordLayout& layout) { return std::string(layout.file_name) + ".nuevo"; }

// A file that this export made, and how far it got.
struct Made {
  const RecordLayout* layout;
  bool renamed = false;  // under its own name now
};

// What must not be in the folder before an export: its data, a sale's journal, and what
// an export cut short left.
Outcome CheckFolder(FileSystem& folder, Refusal* refusal) {
  std::vector<std::pair<std::string, Refusal::Why>> names;
  for (const RecordLayout* layout : storage::DataFileLayouts())
    names.push_back({layout->file_name, Refusal::Why::kFolderHasData});
  names.push_back({store::kJournalFile, Refusal::Why::kFolderHasData});
  for (const RecordLayout* layout : storage::DataFileLayouts())
    names.push_back({TempName(*layout), Refusal::Why::kUnfinishedExport});
  for (const auto& [name, why] : names) {
    bool exists = false;
    Outcome status = folder.Exists(name, &exists);
    if (!status.ok()) return status;
    if (exists) {
      refusal->why = why;
      refusal->file = name;
      return Outcome::OK();
    }
  }
  return Outcome::OK();
}

// The names of the files that exist on the server.
Outcome FilesThere(Connection& connection, std::set<std::string>* names) {
  Result result;
  Outcome status = connection.Run("SELECT nombre FROM archivos", {}, Format::kText, &result);
  for (int row = 0; status.ok() && row < result.rows(); ++row) names->insert(result.text(row, 0));
  return status;
}

// Fetches the table's records in their order, part by part through a cursor of the
// transaction's snapshot, and writes each part into `file` as it comes.
Outcome FetchInto(Connection& connection, const RecordLayout& layout, File& file, TransferWatcher* watcher) {
  Progress progress{layout.file_name, 0, -1, false};
  Outcome status = FetchInParts(
      connection, layout,
      [&](std::span<const uint8_t> part, int64_t records) {
        Outcome written = file.WriteAt(progress.done * static_cast<int64_t>(layout.length), part);
        if (!written.ok()) return written;
        progress.done += records;
        if (watcher) watcher->Moved(progress);
        return written;
      },
      [&] {
        if (watcher) watcher->Moved(progress);
      });
  if (status.ok() && watcher) {
    progress.total = progress.done;
    progress.finished = true;
    watcher->Moved(progress);
  }
  return status;
}

// Writes one file whole into its temporary file, made here (never one that is there
// already, nor through a link), flushed and closed.
Outcome WriteTemp(Connection& connection, FileSystem& folder, const RecordLayout& layout, std::vector<Made>* made,
                  Refusal* refusal, TransferWatcher* watcher) {
  std::unique_ptr<File> file;
  Outcome status = folder.Open(TempName(layout), storage::OpenMode::kCreateNew, &file);
  if (!status.ok()) {
    // Put there since the folder was looked at: not this export's to write or remove.
    if (status.error_code() == EEXIST) {
      refusal->why = Refusal::Why::kUnfinishedExport;
      refusal->file = TempName(layout);
    }
    return status;
  }
  made->push_back({&layout});
  status = FetchInto(connection, layout, *file, watcher);
  if (status.ok()) status = file->Flush();
  const Outcome closed = file->Close();
  return status.ok() ? closed : status;
}

// After a failure: the folder as it was, as far as the file system lets it be.
void RemoveMade(FileSystem& folder, const std::vector<Made>& made) {
  for (const Made& file : made) {
    (void)folder.Remove(file.renamed ? std::string(file.layout->file_name) : TempName(*file.layout));
  }
  if (!made.empty()) (void)folder.SyncFolder(made.back().layout->file_name);
}

}  // namespace

Outcome Export(Connection& connection, FileSystem& folder, Refusal* refusal, TransferWatcher* watcher) {
  *refusal = {};
  Outcome status = CheckFolder(folder, refusal);
  if (!status.ok() || refusal->refused()) return status;
  std::vector<Made> made;
  // One snapshot of all five.
  status = InTransfer(connection, Access::kRead, *refusal, [&] {
    std::set<std::string> there;
    Outcome s = FilesThere(connection, &there);
    for (const RecordLayout* layout : storage::DataFileLayouts()) {
      if (!s.ok() || refusal->refused()) break;
      if (there.count(layout->file_name)) s = WriteTemp(connection, folder, *layout, &made, refusal, watcher);
    }
    return s;
  });
  // Each under its name only once every one is whole.
  for (Made& file : made) {
    if (!status.ok() || refusal->refused()) break;
    status = storage::RenameDurably(folder, TempName(*file.layout), file.layout->file_name, &file.renamed);
  }
  if (!status.ok() || refusal->refused()) RemoveMade(folder, made);
  return status;
}

}  // namespace server
