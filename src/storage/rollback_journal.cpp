// THE JOURNAL ON DISK
//
// A sale (store/file_sale.cpp) writes its journal as "ventas.jnl" in the data folder; the
// name is the caller's, storage takes it as given. The journal holds the before-images
// of the files the action changes, in the order of Add (a sale: ventas.dat,
// detalleventas.dat, productos.dat). Every number is 8 bytes, little-endian, unsigned;
// offsets are from the start of the journal:
//
//   0   8 bytes   "QVJOURN1": the kind of file (kJournalKind)
//   8   number    F, how many files follow
//       F times, one file:
//         number  N, the name's length
//         N bytes the file's name, as the action opened it
//         number  1 when the file existed, 0 when the action makes it
//         number  L, the file's length before the action (0 when it did not exist)
//         number  R, how many regions follow (0 when it did not exist)
//         R times, one region:
//           number  O, where the region starts in the file
//           number  S, its size
//           S bytes the file's bytes there before the action
//   ... number    the FNV-1a hash (32 bits: offset basis 2166136261, prime 16777619)
//                 of every byte before it, "QVJOURN1" included; its upper 4 bytes are 0
//
// and nothing after it. own_files.h holds this sealed form, which the record of a
// server desk's unknown sale shares under a kind of its own.
//
// A journal is read as one (Parse) only when every byte is as above and, besides:
// the file is at most kLargestJournal bytes (a longer one is not even read); it is at
// least 16 bytes, starts with the kind and its hash matches; F is at most 64; every name
// is 1 to 255 bytes, not "." or "..", holds no '/', '\' or NUL (a file of the folder
// itself), is not the journal's own name, and comes once; "existed" is 0 or 1; L is at
// most 2^40; a file that did not exist has L = 0 and no region; every region lies
// inside the former length (O <= L and S <= L - O). Regions may touch or come in any
// order: they are written back in the order they stand.
//
// The order of writes and flushes (RecordSale in store/file_sale.cpp):
//   1. A journal already there belongs to another action, which only it can undo: the
//      sale is refused (EEXIST) and writes nothing.
//   2. The before-images are taken: each file's existence and length, and the bytes the
//      sale will overwrite inside that length (the records of products it rewrites, and
//      a partial record at the end of a file that an append writes over).
//   3. Write: the journal is written whole into "ventas.jnl.tmp" (emptied first),
//      flushed to the disk, closed, renamed to "ventas.jnl", and the folder flushed
//      (ReplaceWithImage). A stop before the rename leaves no journal and no change;
//      the .tmp is removed when the write fails, and emptied by the next one.
//   4. Only then are the data files changed, one after the other, each flushed and
//      closed before the next is opened.
//   5. The journal is removed and the folder flushed (RemoveDurably). This is the
//      moment the sale takes place: while the journal is there, the sale is undone.
//   On a failure in 4 or 5 the sale undoes itself at once (RollBack) and removes the
//   journal; when that fails too, the journal stays for the next start.
//
// What recovery (RollBackInterruptedAction: before every action on a folder, through
// its gate, gate/folder_gate.cpp; before a copy is restored; before a folder is
// imported to a server) relies on:
//   - A data file is changed only while its journal is on disk, complete and durable;
//     so a journal that is not there means there is nothing to undo.
//   - A journal that reads as one was written whole by step 3 (the rename makes it
//     appear all at once; the hash and the checks above catch what a disk or a person
//     did to it). Anything else is set aside as "ventas.jnl.danado-N" and the files
//     are left as they stand: bytes that cannot be trusted are never written back.
//   - Undoing is putting back, never working out: for each file, in journal order, a
//     file that did not exist is removed; any other gets its former bytes written
//     back, is cut to its former length (which also drops what was appended) and is
//     flushed. Every file is tried even when one fails. Doing it twice, or after a stop
//     half way through it, gives the same files, so the journal is removed (durably)
//     only after every file is back, and a stop in between simply starts over.
//   - Nothing else writes the files while a journal is there: one program at a time
//     holds the folder (folder_guard.h), its every action passes the gate, which undoes
//     the journal first, and no copy is taken of a folder that holds one.

#include "storage/rollback_journal.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/own_files.h"
#include "storage/replace_by_rewrite.h"
#include "storage/whole_file.h"

namespace storage {
namespace {

constexpr FileKind kJournalKind = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', '1'};

// Far past any data file, and far from the limits of a signed offset.
constexpr uint64_t kLargestLength = uint64_t{1} << 40;

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::vector<uint8_t> RollbackJournal::Serialize() const {
  SealedWriter w(kJournalKind);
  w.Number(files_.size());
  for (const auto& file : files_) {
    w.Text(file.name());
    w.Number(file.existed() ? 1 : 0);
    w.Number(static_cast<uint64_t>(file.length()));
    w.Number(file.regions().size());
    for (const auto& region : file.regions()) {
      w.Number(static_cast<uint64_t>(region.offset));
      w.Number(region.bytes.size());
      w.Bytes(region.bytes.data(), region.bytes.size());
    }
  }
  return w.Seal();
}

bool RollbackJournal::Parse(const std::vector<uint8_t>& bytes, const std::string& journal_name,
                            RollbackJournal* journal) {
  SealedReader r(bytes, kJournalKind);
  uint64_t count = 0;
  if (!r.Number(&count) || count > 64) return false;
  RollbackJournal parsed;
  std::set<std::string> names;
  for (uint64_t f = 0; f < count; ++f) {
    uint64_t existed = 0, length = 0, regions = 0;
    std::string file_name;
    if (!r.Text(255, &file_name) || !r.Number(&existed) || !r.Number(&length) || !r.Number(&regions)) return false;
    // Only what an action could have written down is undone: a bare name of the folder,
    // each once, and former bytes that lie inside the former length.
    if (!IsBareName(file_name) || file_name == journal_name || !names.insert(file_name).second || existed > 1 ||
        length > kLargestLength || (existed == 0 && (length != 0 || regions != 0))) {
      return false;
    }
    BeforeImage state(std::move(file_name), existed == 1, static_cast<int64_t>(length));
    for (uint64_t k = 0; k < regions; ++k) {
      uint64_t offset = 0, region_size = 0;
      std::vector<uint8_t> former;
      if (!r.Number(&offset) || !r.Number(&region_size) || offset > length || region_size > length - offset ||
          !r.Bytes(region_size, &former)) {
        return false;
      }
      state.AddRegion(static_cast<int64_t>(offset), std::move(former));
    }
    parsed.files_.push_back(std::move(state));
  }
  if (!r.done()) return false;
  *journal = std::move(parsed);
  return true;
}

Status RollbackJournal::Write(FileSystem& fs, const std::string& journal_name) const {
  // Written under another name and renamed, so the journal is never seen half written.
  return ReplaceWithImage(fs, journal_name, journal_name + ".tmp", Serialize());
}

Status RollbackJournal::RollBack(FileSystem& fs) const {
  Status first;
  // Every file is tried, so one that fails does not keep the others from their state.
  for (const auto& file : files_) {
    Status status = file.Restore(fs);
    if (first.ok() && !status.ok()) first = status;
  }
  return first;
}

Status RollBackInterruptedAction(FileSystem& fs, const std::string& journal_name, Recovery* recovery) {
  Recovery found;
  if (recovery) *recovery = found;
  bool exists = false;
  Status status = fs.Exists(journal_name, &exists);
  if (!status.ok() || !exists) return status;

  std::vector<uint8_t> bytes;
  bool too_long = false;
  status = ReadWholeFile(fs, journal_name, kLargestJournal, &bytes, &too_long);
  if (!status.ok()) return status;
  RollbackJournal journal;
  if (too_long || !RollbackJournal::Parse(bytes, journal_name, &journal)) {
    // Nothing can be undone from it; the files stay as they are and the program goes on.
    found.damaged = true;
    status = SetAsideDamaged(fs, journal_name, &found.set_aside_as, &found.set_aside);
  } else {
    status = journal.RollBack(fs);
    if (status.ok()) status = RemoveDurably(fs, journal_name, &found.rolled_back);
  }
  if (recovery) *recovery = found;
  return status;
}

bool ReadPendingJournal(FileSystem& fs, const std::string& journal_name, RollbackJournal* journal) {
  bool exists = false;
  if (!fs.Exists(journal_name, &exists).ok() || !exists) return false;
  std::vector<uint8_t> bytes;
  bool too_long = false;
  if (!ReadWholeFile(fs, journal_name, kLargestJournal, &bytes, &too_long).ok() || too_long) return false;
  return RollbackJournal::Parse(bytes, journal_name, journal);
}

}  // namespace storage
