#pragma once
// One file copied and checked, piece by piece: what every copy, its second places and
// a restore are made of. Nothing here holds more than one piece in memory.

#include <atomic>
#include <cstdint>
#include <string>

#include "copies/copy_manifest.h"
#include "copies/data_files_turn.h"
#include "storage/file_system.h"
#include "storage/status.h"

namespace copies {

// The size of the pieces: large enough for the disk's pace, small enough that an action
// that claims the turn waits for one piece only.
inline constexpr size_t kPieceBytes = size_t{1} << 20;

// Something that shows that a copy goes on: a count that grows with every piece.
using Progress = std::atomic<int64_t>;

// Copies `from` into the new file `to` (made by this call, never through a link), then
// flushes and closes `to`. `copied` gets the name of `from`'s last part and its size;
// `present` false, and nothing made, when there is no `from`. With `turn`, `from` is a
// data file read in its turn: *given_up tells that an action claimed it first (`to` is
// then left as far as it got, for the caller to remove with the rest).
storage::Status CopyFile(storage::FileSystem& fs, const std::string& from, const std::string& to, CopiedFile* copied,
                         DataFilesTurn* turn = nullptr, bool* given_up = nullptr, Progress* progress = nullptr);

// Reads the copy `to` back as the disk holds it (OpenMode::kReadBack) beside `from`
// and compares the two byte for byte, and their size with copied->size. A copy that
// reads otherwise fails with EIO, naming `to`. `turn` and *given_up as for CopyFile.
storage::Status CompareFile(storage::FileSystem& fs, const std::string& from, const std::string& to, CopiedFile* copied,
                            DataFilesTurn* turn = nullptr, bool* given_up = nullptr, Progress* progress = nullptr);

// Reads `name` whole as the disk holds it (OpenMode::kReadBack), for its size and SHA-256.
storage::Status HashFile(storage::FileSystem& fs, const std::string& name, int64_t* size, std::string* sha256,
                         Progress* progress = nullptr);
// The same, opened in `mode`, with `turn` for a data file (see CopyFile); it also gives
// up, *given_up set, once `stop` (when given) is set.
storage::Status HashInTurn(storage::FileSystem& fs, const std::string& name, storage::OpenMode mode,
                           DataFilesTurn* turn, const std::atomic<bool>* stop, bool* given_up, int64_t* size,
                           std::string* sha256, Progress* progress = nullptr);

// Whether `name` is as `expected` says, read back from the disk: a failure names the
// file, with EBADMSG ("dañado") when its size or content differ.
storage::Status CheckFile(storage::FileSystem& fs, const std::string& name, const CopiedFile& expected,
                          Progress* progress = nullptr);

// Writes `text` as the new file `name` through `name`.tmp, flushed, then renamed into
// place and made durable: the file is there whole or not at all.
storage::Status WriteWholeFile(storage::FileSystem& fs, const std::string& name, const std::string& text);

// Reads a small file whole (at most `most` bytes: a longer one fails with EFBIG).
storage::Status ReadSmallFile(storage::FileSystem& fs, const std::string& name, size_t most, std::string* text);

}  // namespace copies
