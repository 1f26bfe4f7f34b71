/*
 * Builds failure values and words them for developers: a failure enters through one factory that
 * rules out code 0 and leaves as a line of operation, file and code.
 */
#include "storage/status.h"

#include <cerrno>

namespace storage {

// ok() tests the code alone, so a 0 passed in becomes EIO, while 28 stays 28.
Status Status::IOError(std::string file, FileOperation operation, int error_code) {
  // A failure must never read as success, whatever code the caller had at hand.
  return Status(std::move(file), operation, error_code == 0 ? EIO : error_code);
}

namespace {

const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::kNone:
      return "use";
    case FileOperation::kExists:
      return "exists";
    case FileOperation::kOpen:
      return "open";
    case FileOperation::kRead:
      return "read";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kLength:
      return "length";
    case FileOperation::kFlush:
      return "flush";
    case FileOperation::kTruncate:
      return "truncate";
    case FileOperation::kClose:
      return "close";
    case FileOperation::kRename:
      return "rename";
    case FileOperation::kRemove:
      return "remove";
    case FileOperation::kSyncFolder:
      return "sync folder";
    case FileOperation::kLock:
      return "lock";
    case FileOperation::kMakeFolder:
      return "make folder";
    case FileOperation::kListFolder:
      return "list folder";
    case FileOperation::kRemoveFolder:
      return "remove folder";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an int.
  return "use";
}

}  // namespace

std::string Status::ToString() const {
  if (ok()) return "OK";
  // The first word becomes a std::string because + cannot join two char pointers.
  return std::string(OperationName(operation_)) + " \"" + file_ + "\": error " + std::to_string(error_code_);
}

}  // namespace storage
