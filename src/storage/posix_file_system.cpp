#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/file_system.h"

namespace storage {
namespace {

class PosixFile final : public File {
 public:
  PosixFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) override {
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        *got = done;
        return Error(FileOperation::kRead);
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    *got = done;
    return Status::OK();
  }

  Status WriteAt(int64_t offset, std::span<const uint8_t> data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error(FileOperation::kWrite);
      }
      if (n == 0) return Status::IOError(name_, FileOperation::kWrite, ENOSPC);
      done += static_cast<size_t>(n);
    }
    return Status::OK();
  }

  Status Length(int64_t* length) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Error(FileOperation::kLength);
    *length = st.st_size;
    return Status::OK();
  }

  Status Flush() override {
    if (::fsync(fd_) != 0) return Error(FileOperation::kFlush);
    return Status::OK();
  }

  Status Truncate(int64_t length) override {
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) return Error(FileOperation::kTruncate);
    }
    return Status::OK();
  }

  Status Close() override {
    if (fd_ < 0) return Status::OK();
    int fd = fd_;
    fd_ = -1;
    // The descriptor is gone after close() whatever it returns; EINTR is no failure to retry.
    if (::close(fd) != 0 && errno != EINTR) return Error(FileOperation::kClose);
    return Status::OK();
  }

  const std::string& name() const override { return name_; }

  Status StillNamed(bool* still) override {
    struct stat open_file;
    if (::fstat(fd_, &open_file) != 0) return Error(FileOperation::kExists);
    struct stat named;
    if (::stat(name_.c_str(), &named) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return Error(FileOperation::kExists);
      *still = false;
      return Status::OK();
    }
    *still = open_file.st_nlink > 0 && open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
    return Status::OK();
  }

  int descriptor() const { return fd_; }

 private:
  Status Error(FileOperation operation) const { return Status::IOError(name_, operation, errno); }

  std::string name_;
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kOpenOrCreate:
        flags |= O_RDWR | O_CREAT;
        break;
      case OpenMode::kCreateEmpty:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
      case OpenMode::kReadOnly:
      case OpenMode::kReadBack:
        flags |= O_RDONLY;
        break;
      case OpenMode::kCreateNew:
        // O_EXCL alone already refuses a link in the last place of the name; O_NOFOLLOW
        // says the same in so many words.
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    }
    int fd;
    do {
      fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Status::IOError(name, FileOperation::kOpen, errno);
    // open() succeeds read-only on a folder; a data file must be a plain file.
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      error = EINVAL;
    }
    if (error != 0) {
      ::close(fd);
      return Status::IOError(name, FileOperation::kOpen, error);
    }
    // Pages that were flushed are clean and may be dropped, so the reads that follow
    // come from the disk; a system that keeps them anyway reads them from memory.
    if (mode == OpenMode::kReadBack) (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    *file = std::make_unique<PosixFile>(name, fd);
    return Status::OK();
  }

  Status OpenLocked(const std::string& name, std::unique_ptr<File>* locked) override {
    std::unique_ptr<File> file;
    Status opened = Open(name, OpenMode::kOpenOrCreate, &file);
    if (!opened.ok()) return HeldByAnotherOr(name, opened);
    // An open-file-description lock: unlike a classic POSIX lock it is not dropped when
    // some other descriptor of the same file is closed, and the kernel (or the NFS or SMB
    // server) lets it go when the process ends in any way. Closing the last descriptor of
    // the open file description lets it go as well.
    struct flock whole = WholeFile();
    int fd = static_cast<PosixFile&>(*file).descriptor();
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
      if (errno == EINTR) continue;
      // fcntl reports a lock held elsewhere as EAGAIN or EACCES; only the first means
      // "in use" to the callers, EACCES stays "no permission" from open().
      int error = (errno == EACCES) ? EAGAIN : errno;
      return Status::IOError(name, FileOperation::kLock, error);
    }
    *locked = std::move(file);
    return Status::OK();
  }

  Status Exists(const std::string& name, bool* exists) override {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) {
      *exists = false;
      if (errno == ENOENT || errno == ENOTDIR) return Status::OK();
      return Status::IOError(name, FileOperation::kExists, errno);
    }
    *exists = S_ISREG(st.st_mode);
    return Status::OK();
  }

  Status Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return Status::IOError(to, FileOperation::kRename, errno);
    return Status::OK();
  }

  Status Remove(const std::string& name) override {
    if (::unlink(name.c_str()) != 0) return Status::IOError(name, FileOperation::kRemove, errno);
    return Status::OK();
  }

  // A new or vanished name is only safe from a power cut once its folder is on disk.
  Status SyncFolder(const std::string& changed) override {
    const std::string folder = FolderOf(changed);
    int dir;
    do {
      dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dir < 0 && errno == EINTR);
    if (dir < 0) return Status::IOError(changed, FileOperation::kSyncFolder, errno);
    int rc = ::fsync(dir);
    int error = errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; that is no failure of ours.
    if (rc != 0 && error != EINVAL && error != ENOTSUP)
      return Status::IOError(changed, FileOperation::kSyncFolder, error);
    return Status::OK();
  }

  Status MakeFolder(const std::string& name) override {
    if (::mkdir(name.c_str(), 0777) != 0) return Status::IOError(name, FileOperation::kMakeFolder, errno);
    return Status::OK();
  }

  Status ListFolder(const std::string& name, std::vector<FolderEntry>* entries) override {
    entries->clear();
    int fd;
    do {
      fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Status::IOError(name, FileOperation::kListFolder, errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const int error = errno;
      ::close(fd);
      return Status::IOError(name, FileOperation::kListFolder, error);
    }
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (!entry) break;
      const std::string entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      bool folder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        // A link is never taken for the folder it points to.
        struct stat st;
        folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      entries->push_back({entry_name, folder});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return Status::IOError(name, FileOperation::kListFolder, error);
    return Status::OK();
  }

  Status RemoveFolder(const std::string& name) override {
    if (::rmdir(name.c_str()) != 0) return Status::IOError(name, FileOperation::kRemoveFolder, errno);
    return Status::OK();
  }

 private:
  // The folder that holds `name`: the working folder for a bare name.
  static std::string FolderOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
  }

  static struct flock WholeFile() {
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    whole.l_pid = 0;  // required by the OFD commands
    return whole;
  }

  // A lock file that this user may not write (another user's, or on a read-only mount)
  // can still be held by its owner: asked read-only, the lock is reported as EAGAIN;
  // otherwise the failure to open stays what it was.
  static Status HeldByAnotherOr(const std::string& name, const Status& failed) {
    if (failed.error_code() != EACCES && failed.error_code() != EPERM && failed.error_code() != EROFS) return failed;
    int fd;
    do {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed;
    struct flock probe = WholeFile();
    int rc;
    do {
      rc = ::fcntl(fd, F_OFD_GETLK, &probe);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    if (rc == 0 && probe.l_type != F_UNLCK) return Status::IOError(name, FileOperation::kLock, EAGAIN);
    return failed;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace storage
