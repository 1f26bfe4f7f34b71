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
// settings cannot be used (the start then ends with exit code 1).
std::unique_ptr<store::Store> OpenDataStore(storage::FileSystem& fs, controls::MessageBox& messages);

}  // namespace app
