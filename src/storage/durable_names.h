#pragma once
// A rename or a removal that must survive a power cut: the call itself, then the
// folder put on the disk (FileSystem::SyncFolder). Every change of a name in the data
// folder goes through here.
//
// A failure may come after the name has changed: the folder's flush failed, or the
// call reported a failure although it took place (some network file systems answer a
// repeated request so). `*changed` then says that the change is there, not durable,
// and the caller must treat the file as changed.

#include <string>

#include "storage/file_system.h"
#include "storage/status.h"

namespace storage {

// Replaces `to` by `from`. *renamed, when given, is true when `to` now holds what
// `from` held, also when the failure came after the rename.
Status RenameDurably(FileSystem& fs, const std::string& from, const std::string& to, bool* renamed = nullptr);

// Removes `name`. *removed, when given, is true when the file is gone, also when the
// failure came after the removal.
Status RemoveDurably(FileSystem& fs, const std::string& name, bool* removed = nullptr);

}  // namespace storage
