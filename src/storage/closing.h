#pragma once
// Closing a file after the work done with it, which may have failed already.

#include <utility>

#include "storage/status.h"

namespace storage {

// Closes `file` (a File or a RecordFile) whatever `status`, the outcome of the work done
// with it, says, and gives the first failure: the work's, or else the closing's.
template <typename Closable>
Status CloseKeepingFirstError(Closable& file, Status status) {
  Status closed = file.Close();
  return status.ok() ? closed : std::move(status);
}

}  // namespace storage
