#include "storage/windows_error.h"

#include <cerrno>

#include "storage/status.h"

namespace storage {
namespace {

struct Mapping {
  uint32_t windows_error;
  int error_code;
};

// Numbers as in winerror.h, so that the table builds and is tested on every system.
constexpr Mapping kMappings[] = {
    {2, ENOENT},          // ERROR_FILE_NOT_FOUND
    {3, ENOENT},          // ERROR_PATH_NOT_FOUND
    {4, EMFILE},          // ERROR_TOO_MANY_OPEN_FILES
    {5, EACCES},          // ERROR_ACCESS_DENIED
    {6, EINVAL},          // ERROR_INVALID_HANDLE
    {15, ENOENT},         // ERROR_INVALID_DRIVE
    {19, EROFS},          // ERROR_WRITE_PROTECT
    {21, EIO},            // ERROR_NOT_READY
    {23, EIO},            // ERROR_CRC
    {25, EIO},            // ERROR_SEEK
    {29, EIO},            // ERROR_WRITE_FAULT
    {30, EIO},            // ERROR_READ_FAULT
    {31, EIO},            // ERROR_GEN_FAILURE
    {32, EBUSY},          // ERROR_SHARING_VIOLATION
    {33, EAGAIN},         // ERROR_LOCK_VIOLATION
    {39, ENOSPC},         // ERROR_HANDLE_DISK_FULL
    {53, ENOENT},         // ERROR_BAD_NETPATH
    {55, EIO},            // ERROR_DEV_NOT_EXIST (a network folder or drive that went away)
    {59, EIO},            // ERROR_UNEXP_NET_ERR
    {64, EIO},            // ERROR_NETNAME_DELETED
    {67, ENOENT},         // ERROR_BAD_NET_NAME
    {80, EEXIST},         // ERROR_FILE_EXISTS
    {87, EINVAL},         // ERROR_INVALID_PARAMETER
    {112, ENOSPC},        // ERROR_DISK_FULL
    {123, EINVAL},        // ERROR_INVALID_NAME
    {145, ENOTEMPTY},     // ERROR_DIR_NOT_EMPTY
    {170, EBUSY},         // ERROR_BUSY
    {183, EEXIST},        // ERROR_ALREADY_EXISTS
    {206, ENAMETOOLONG},  // ERROR_FILENAME_EXCED_RANGE
    {223, EFBIG},         // ERROR_FILE_TOO_LARGE
    {267, ENOTDIR},       // ERROR_DIRECTORY
    {303, EBUSY},         // ERROR_DELETE_PENDING
    {1117, EIO},          // ERROR_IO_DEVICE
    {1167, EIO},          // ERROR_DEVICE_NOT_CONNECTED (a drive pulled out)
    {1224, EBUSY},        // ERROR_USER_MAPPED_FILE
    {1295, ENOSPC},       // ERROR_DISK_QUOTA_EXCEEDED
    {1392, EBADMSG},      // ERROR_FILE_CORRUPT
    {1393, EIO},          // ERROR_DISK_CORRUPT
    {1920, EBUSY},        // ERROR_CANT_ACCESS_FILE
};

}  // namespace

int ErrorCodeFromWindows(uint32_t windows_error) {
  for (const Mapping& m : kMappings) {
    if (m.windows_error == windows_error) return m.error_code;
  }
  // The system error codes of file calls stay below 16000; the mask keeps the sum an int.
  return kWindowsErrorBase + static_cast<int>(windows_error & 0xFFFF);
}

}  // namespace storage
