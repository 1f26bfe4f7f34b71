// The file system of the running program on Windows, through the wide-character Win32
// calls. Names are UTF-8 inside the program and UTF-16 for Windows.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "storage/file_system.h"
#include "storage/windows_error.h"

namespace storage {
namespace {

// Every handle lets others read, write, rename and delete the file, so that no handle
// of the program stands in the way of its own moves and removals. Windows still refuses
// to replace a file while any handle has it open; the program therefore keeps no data
// file open between actions.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folder guard locks one byte far past the note its holder writes at the start of
// the lock file, so others can still read that note.
constexpr DWORD kLockedByteOffset = 0x7FFFFFFE;

// Replacing or removing a file fails for a moment while another program (a virus
// scanner, a backup or indexing service) has it open without sharing; a few tries ride
// that out.
constexpr int kReplaceTries = 10;
constexpr DWORD kReplacePauseMs = 50;

Status WindowsError(const std::string& name, FileOperation operation, DWORD windows_error) {
  return Status::IOError(name, operation, ErrorCodeFromWindows(windows_error));
}

Status LastError(const std::string& name, FileOperation operation) {
  return WindowsError(name, operation, GetLastError());
}

bool Widen(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<size_t>(length));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide->data(),
                             length) == length;
}

bool Narrow(const wchar_t* wide, std::string* utf8) {
  utf8->clear();
  const int wide_length = static_cast<int>(wcslen(wide));
  if (wide_length == 0) return true;
  int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wide_length, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  utf8->resize(static_cast<size_t>(length));
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wide_length, utf8->data(), length, nullptr,
                             nullptr) == length;
}

// A name that is not valid UTF-8 cannot name any file.
Status WideName(const std::string& name, FileOperation operation, std::wstring* wide) {
  if (!Widen(name, wide)) return Status::IOError(name, operation, EINVAL);
  return Status::OK();
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

constexpr size_t kLargestCall = 1u << 30;

class WindowsFile final : public File {
 public:
  WindowsFile(std::string name, HANDLE handle) : name_(std::move(name)), handle_(handle) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    size_t done = 0;
    while (done < out.size()) {
      DWORD asked = static_cast<DWORD>(std::min(out.size() - done, kLargestCall));
      DWORD n = 0;
      OVERLAPPED at = At(offset + static_cast<int64_t>(done));
      if (!ReadFile(handle_, out.data() + done, asked, &n, &at)) {
        DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        *got = done;
        return WindowsError(name_, FileOperation::kRead, error);
      }
      if (n == 0) break;
      done += n;
    }
    *got = done;
    return Status::OK();
  }

  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    size_t done = 0;
    while (done < data.size()) {
      DWORD asked = static_cast<DWORD>(std::min(data.size() - done, kLargestCall));
      DWORD n = 0;
      OVERLAPPED at = At(offset + static_cast<int64_t>(done));
      if (!WriteFile(handle_, data.data() + done, asked, &n, &at)) return LastError(name_, FileOperation::kWrite);
      if (n == 0) return Status::IOError(name_, FileOperation::kWrite, ENOSPC);
      done += n;
    }
    return Status::OK();
  }

  Status Length(int64_t* length) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return LastError(name_, FileOperation::kLength);
    *length = size.QuadPart;
    return Status::OK();
  }

  Status Flush() override {
    if (!FlushFileBuffers(handle_)) return LastError(name_, FileOperation::kFlush);
    return Status::OK();
  }

  Status Truncate(int64_t length) override {
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = length;
    if (!SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
      return LastError(name_, FileOperation::kTruncate);
    }
    return Status::OK();
  }

  Status Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return Status::OK();
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return LastError(name_, FileOperation::kClose);
    return Status::OK();
  }

  const std::string& name() const override { return name_; }

  // A removed file that a handle still holds open lingers under its name, "delete
  // pending", until the last handle closes; another file under the name has another
  // volume or index.
  Status StillNamed(bool* still) override {
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(handle_, FileStandardInfo, &standard, sizeof standard)) {
      return LastError(name_, FileOperation::kExists);
    }
    if (standard.DeletePending) {
      *still = false;
      return Status::OK();
    }
    std::wstring wide;
    if (Status s = WideName(name_, FileOperation::kExists, &wide); !s.ok()) return s;
    HANDLE named = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        return WindowsError(name_, FileOperation::kExists, error);
      }
      *still = false;
      return Status::OK();
    }
    BY_HANDLE_FILE_INFORMATION mine = {};
    BY_HANDLE_FILE_INFORMATION theirs = {};
    const bool read = GetFileInformationByHandle(handle_, &mine) && GetFileInformationByHandle(named, &theirs);
    const DWORD error = GetLastError();
    CloseHandle(named);
    if (!read) return WindowsError(name_, FileOperation::kExists, error);
    *still = mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber && mine.nFileIndexHigh == theirs.nFileIndexHigh &&
             mine.nFileIndexLow == theirs.nFileIndexLow;
    return Status::OK();
  }

  HANDLE handle() const { return handle_; }

 private:
  std::string name_;
  HANDLE handle_;
};

bool IsFolder(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsPassingHold(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

class WindowsFileSystem final : public FileSystem {
 public:
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kOpen, &wide); !s.ok()) return s;
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    switch (mode) {
      case OpenMode::kOpenOrCreate:
        break;
      case OpenMode::kCreateEmpty:
        disposition = CREATE_ALWAYS;
        break;
      case OpenMode::kReadOnly:
      case OpenMode::kReadBack:  // Windows offers no such read without sector-sized buffers
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
      case OpenMode::kCreateNew:
        // CREATE_NEW fails on any name that is there, a symbolic link or junction
        // included; FILE_FLAG_OPEN_REPARSE_POINT keeps any reparse point the name may be
        // from being followed should the disposition ever let one through.
        disposition = CREATE_NEW;
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
        break;
    }
    HANDLE handle = CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // Windows refuses to open a folder as a file with "access denied".
      if (error == ERROR_ACCESS_DENIED && IsFolder(wide)) return Status::IOError(name, FileOperation::kOpen, EISDIR);
      return WindowsError(name, FileOperation::kOpen, error);
    }
    // A device name (CON, NUL, COM1) opens too; a data file must be a file on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return Status::IOError(name, FileOperation::kOpen, EINVAL);
    }
    *file = std::make_unique<WindowsFile>(name, handle);
    return Status::OK();
  }

  // Closing the handle, or the end of the process, lets the byte-range lock go.
  Status OpenLocked(const std::string& name, std::unique_ptr<File>* locked) override {
    std::unique_ptr<File> file;
    Status opened = Open(name, OpenMode::kOpenOrCreate, &file);
    // A lock file that its holder removes refuses every open ("access denied": delete
    // pending) until that holder has closed it, a moment later.
    for (int attempt = 1; !opened.ok() && opened.error_code() == EACCES && attempt < kReplaceTries; ++attempt) {
      Sleep(kReplacePauseMs);
      opened = Open(name, OpenMode::kOpenOrCreate, &file);
    }
    if (!opened.ok()) return opened;
    OVERLAPPED at = At(kLockedByteOffset);
    HANDLE handle = static_cast<WindowsFile&>(*file).handle();
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      DWORD error = GetLastError();
      int code = ErrorCodeFromWindows(error);
      if (error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION || error == ERROR_IO_PENDING) {
        code = EAGAIN;
      } else if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
        code = EOPNOTSUPP;
      }
      return Status::IOError(name, FileOperation::kLock, code);
    }
    *locked = std::move(file);
    return Status::OK();
  }

  Status Exists(const std::string& name, bool* exists) override {
    *exists = false;
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kExists, &wide); !s.ok()) return s;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
        return Status::OK();
      }
      return WindowsError(name, FileOperation::kExists, error);
    }
    *exists = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    return Status::OK();
  }

  // The move is written through to the disk before it returns, which makes the new
  // name as durable as a folder sync does on POSIX.
  Status Rename(const std::string& from, const std::string& to) override {
    std::wstring wide_from;
    std::wstring wide_to;
    if (Status s = WideName(from, FileOperation::kRename, &wide_from); !s.ok()) return s;
    if (Status s = WideName(to, FileOperation::kRename, &wide_to); !s.ok()) return s;
    if (IsReadOnly(wide_to)) return Status::IOError(to, FileOperation::kRename, EACCES);
    return Retrying(to, FileOperation::kRename, [&] {
      return MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
  }

  Status Remove(const std::string& name) override {
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kRemove, &wide); !s.ok()) return s;
    if (IsReadOnly(wide)) return Status::IOError(name, FileOperation::kRemove, EACCES);
    return Retrying(name, FileOperation::kRemove, [&] { return DeleteFileW(wide.c_str()); });
  }

  // Windows offers a normal user no flush of a folder: the move above is written through
  // already, and a removal is as durable as the file system's own log makes it.
  Status SyncFolder(const std::string&) override { return Status::OK(); }

  Status MakeFolder(const std::string& name) override {
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kMakeFolder, &wide); !s.ok()) return s;
    if (!CreateDirectoryW(wide.c_str(), nullptr)) return LastError(name, FileOperation::kMakeFolder);
    return Status::OK();
  }

  Status ListFolder(const std::string& name, std::vector<FolderEntry>* entries) override {
    entries->clear();
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kListFolder, &wide); !s.ok()) return s;
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW((wide + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      // A folder that holds nothing at all (a drive's root may) has no first entry.
      if (GetLastError() == ERROR_FILE_NOT_FOUND && IsFolder(wide)) return Status::OK();
      return LastError(name, FileOperation::kListFolder);
    }
    DWORD error = ERROR_SUCCESS;
    for (;;) {
      std::string entry_name;
      // A name that is no UTF-8 is none of the program's, and is left out.
      if (Narrow(found.cFileName, &entry_name) && entry_name != "." && entry_name != "..") {
        // A link or junction is never taken for the folder it points to.
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        entries->push_back({entry_name, folder});
      }
      if (!FindNextFileW(search, &found)) {
        error = GetLastError();
        break;
      }
    }
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return WindowsError(name, FileOperation::kListFolder, error);
    return Status::OK();
  }

  Status RemoveFolder(const std::string& name) override {
    std::wstring wide;
    if (Status s = WideName(name, FileOperation::kRemoveFolder, &wide); !s.ok()) return s;
    return Retrying(name, FileOperation::kRemoveFolder, [&] { return RemoveDirectoryW(wide.c_str()); });
  }

 private:
  // The callers have ruled out a read-only file, which refuses for good, not for a moment.
  template <typename Call>
  static Status Retrying(const std::string& name, FileOperation operation, Call call) {
    for (int attempt = 1;; ++attempt) {
      if (call()) return Status::OK();
      DWORD error = GetLastError();
      if (attempt == kReplaceTries || !IsPassingHold(error)) {
        // Windows refuses to replace or remove a file that another handle still holds
        // open with "access denied"; the user is told it is in use, not forbidden.
        std::wstring wide;
        if (error == ERROR_ACCESS_DENIED && Widen(name, &wide) && IsOpenElsewhere(wide)) {
          return Status::IOError(name, operation, EBUSY);
        }
        return WindowsError(name, operation, error);
      }
      Sleep(kReplacePauseMs);
    }
  }

  // Windows itself refuses to replace or remove a read-only file; Wine does not, nor do
  // some network shares, so the attribute is looked at first.
  static bool IsReadOnly(const std::wstring& name) {
    DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  }

  // An open that shares nothing fails with a sharing violation exactly while some other
  // handle has the file open.
  static bool IsOpenElsewhere(const std::wstring& name) {
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return false;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

}  // namespace storage
