#pragma once
// The one door to the file system. Everything the program does with files goes
// through a FileSystem, so a test can put a FileSystemWrapper in front of the real
// one and make any single call fail.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "storage/status.h"

namespace storage {

class File {
 public:
  virtual ~File() = default;
  // Reads up to out.size() bytes at offset; *got is less than asked only at the end of the file.
  virtual Status ReadAt(int64_t offset, std::span<uint8_t> out, size_t* got) = 0;
  // Writes all of data at offset, or reports why not.
  virtual Status WriteAt(int64_t offset, std::span<const uint8_t> data) = 0;
  virtual Status Length(int64_t* length) = 0;
  // Puts what was written on the disk itself (fsync).
  virtual Status Flush() = 0;
  virtual Status Truncate(int64_t length) = 0;
  virtual Status Close() = 0;
  virtual const std::string& name() const = 0;
  // Whether name() still names this open file: false once the file has been removed, or
  // another file has taken its name (the folder guard asks this of a lock file it has
  // just locked, which its former holder may have removed in between).
  virtual Status StillNamed(bool* still) = 0;
};

// An exclusive lock held on a file (see FileSystem::LockExclusive). The lock lasts as
// long as the locked file is open: destroying the FileLock closes it and lets the lock go.
class FileLock {
 public:
  explicit FileLock(std::unique_ptr<File> file) : file_(std::move(file)) {}
  // The locked file, open for reading and writing.
  File& file() { return *file_; }

 private:
  std::unique_ptr<File> file_;
};

// One name in a folder.
struct FolderEntry {
  std::string name;
  bool folder = false;  // a folder; anything else (a plain file, a link, a device) is not

  bool operator==(const FolderEntry&) const = default;
};

enum class OpenMode {
  kOpenOrCreate,  // read and write; a missing file is created empty; never truncated
  kCreateEmpty,   // read and write; any former content is discarded
  kReadOnly,      // read only; a missing file is an error
  kCreateNew,     // read and write; a new file made by this call: fails with EEXIST when
                  // anything has the name already, a symbolic link too (never followed,
                  // even one that points nowhere), so that what is written goes nowhere else
  kReadBack,      // read only, as kReadOnly; what was written and flushed is read from the
                  // disk itself where the system lets a program ask for that (POSIX: the
                  // file's clean cached pages are dropped first), not from the memory that
                  // held it on its way there
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // True only for a plain file (a folder of that name is not one).
  virtual Status Exists(const std::string& name, bool* exists) = 0;
  // Replaces `to` by `from` in one atomic step. The new name survives a power cut only
  // once SyncFolder has succeeded after it (durable_names.h does both).
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Removes a file; like a rename, only made durable by a SyncFolder after it.
  virtual Status Remove(const std::string& name) = 0;
  // Puts on the disk the folder that holds `changed` (the working folder for a bare
  // name), with every rename, removal and new name made in it so far. A failure names
  // `changed`, the file or folder whose name was changed last.
  virtual Status SyncFolder(const std::string& changed) = 0;
  // Makes the folder `name`, whose parent must be there; fails with EEXIST when
  // anything has the name already. Durable only once SyncFolder(name) has succeeded.
  virtual Status MakeFolder(const std::string& name) = 0;
  // What the folder `name` holds, "." and ".." left out, in no particular order.
  virtual Status ListFolder(const std::string& name, std::vector<FolderEntry>* entries) = 0;
  // Removes the folder `name`, which must be empty; durable as MakeFolder.
  virtual Status RemoveFolder(const std::string& name) = 0;
  // Opens `name` (created if missing) and takes an exclusive advisory lock on it that
  // lasts until the FileLock is destroyed or the process ends in any way, a kill or a
  // crash included. Fails with EAGAIN when another open file holds the lock (also when
  // this user may not write the file but its owner holds it), and with ENOLCK or
  // EOPNOTSUPP where the file system keeps no locks. Reading and writing the file stay
  // possible for others: the lock is what counts, not what the file holds.
  Status LockExclusive(const std::string& name, std::unique_ptr<FileLock>* lock) {
    std::unique_ptr<File> file;
    Status locked = OpenLocked(name, &file);
    if (locked.ok()) *lock = std::make_unique<FileLock>(std::move(file));
    return locked;
  }
  // The system's part of LockExclusive: opens `name` (created if missing) for reading and
  // writing and takes the lock on the open file, which holds it until it is closed.
  virtual Status OpenLocked(const std::string& name, std::unique_ptr<File>* file) = 0;
};

// The working directory of the running program, through the calls of its system
// (posix_file_system.cpp, windows_file_system.cpp).
FileSystem& RealFileSystem();

// Forwards every call to another file system; a test double overrides what it needs.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    return target_.Open(name, mode, file);
  }
  Status Exists(const std::string& name, bool* exists) override { return target_.Exists(name, exists); }
  Status Rename(const std::string& from, const std::string& to) override { return target_.Rename(from, to); }
  Status Remove(const std::string& name) override { return target_.Remove(name); }
  Status SyncFolder(const std::string& changed) override { return target_.SyncFolder(changed); }
  Status MakeFolder(const std::string& name) override { return target_.MakeFolder(name); }
  Status ListFolder(const std::string& name, std::vector<FolderEntry>* entries) override {
    return target_.ListFolder(name, entries);
  }
  Status RemoveFolder(const std::string& name) override { return target_.RemoveFolder(name); }
  Status OpenLocked(const std::string& name, std::unique_ptr<File>* file) override {
    return target_.OpenLocked(name, file);
  }
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace storage
