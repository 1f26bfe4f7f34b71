#pragma once
// Where the program keeps this desk's data: the five files of its folder, or the server
// that the folder's "quelvaro.servidor" names.

#include <memory>
#include <optional>

#include "controls/controls.h"
#include "storage/file_system.h"
#include "store/store.h"

namespace app {

// The store of the working folder; nothing, with the user told why, when the folder's
// settings cannot be used (the start then ends with exit code 1). *folder_files, when
// given, tells whether the data are the folder's files. A restore of a copy that a stop
// left among its replacements is finished first (copies/restore.h), and told; one that
// cannot be finished is told, and gives nothing.
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& messages,
                                            bool* folder_files = nullptr);

}  // namespace app
