#pragma once
// quelvaro-datos copias and quelvaro-datos restaurar COPIA: the copies of the folder it
// is run in, listed and checked, and one of them put back. They work on the folder's
// own files, without a server.

#include <QStringList>

#include "storage/file_system.h"

namespace data_tool {

// Whether `command` is one of these.
bool IsCopyCommand(const QString& command);

// Runs it (`args` without the program's name); returns the exit code.
int RunCopyCommand(const QStringList& args, storage::FileSystem& fs);

}  // namespace data_tool
