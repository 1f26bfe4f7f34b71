#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

enum class Decision { kKeep, kDrop };
using RecordDecision = std::function<Decision(int32_t number, std::span<const uint8_t> record)>;

// Rewrites a data file without the records that the decision drops. The kept records
// go, in their order, to the temporary file (any leftover of that name is discarded),
// which is flushed and then renamed over the data file in one atomic step. The
// decision is asked for every record in order while both files are open. No temporary
// file remains afterwards. On failure the data file is left as it was, unless
// *replaced (when given) is set: the rewritten file has taken the data file's place,
// and only making that durable failed (durable_names.h); the change is then there.
Status ReplaceByRewrite(FileSystem& fs, const std::string& data_file, const std::string& temp_file,
                        size_t record_length, const RecordDecision& decide, bool* replaced = nullptr);

// Writes a whole new image of a data file through the temporary file and renames it
// over the data file; shared by the deletion, the name sort and the journal. Failures
// and *replaced as for ReplaceByRewrite.
Status ReplaceWithImage(FileSystem& fs, const std::string& data_file, const std::string& temp_file,
                        std::span<const uint8_t> image, bool* replaced = nullptr);

// The same for a file in a folder that the user chose (a PDF), where no name but `file`
// is the program's to overwrite: the temporary file is made new beside it, under the
// first free name of file + ".nuevo", ".nuevo-2", ... ".nuevo-99" (a file, link or
// folder that has one is never opened). Failures and *replaced as for ReplaceByRewrite;
// with every name taken, the failure is the last one's.
Status ReplaceWithNewImage(FileSystem& fs, const std::string& file, std::span<const uint8_t> image,
                           bool* replaced = nullptr);

}  // namespace storage
