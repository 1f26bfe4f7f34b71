#pragma once
// The folder of one of several desks that a benchmark runs in one process: the working
// folder, each desk's files under names of their own ("puesto3-venta.pendiente"), so
// that each writes, flushes and renames as a desk does in a folder of its own.

#include <string>

#include "storage/file_system.h"

namespace bench_support {

class DeskFolder final : public storage::FileSystemWrapper {
 public:
  explicit DeskFolder(int desk)
      : storage::FileSystemWrapper(storage::RealFileSystem()), prefix_("puesto" + std::to_string(desk) + "-") {}
  storage::Status Open(const std::string& name, storage::OpenMode mode, std::unique_ptr<storage::File>* file) override {
    return FileSystemWrapper::Open(prefix_ + name, mode, file);
  }
  storage::Status Exists(const std::string& name, bool* exists) override {
    return FileSystemWrapper::Exists(prefix_ + name, exists);
  }
  storage::Status Rename(const std::string& from, const std::string& to) override {
    return FileSystemWrapper::Rename(prefix_ + from, prefix_ + to);
  }
  storage::Status Remove(const std::string& name) override { return FileSystemWrapper::Remove(prefix_ + name); }
  storage::Status OpenLocked(const std::string& name, std::unique_ptr<storage::File>* file) override {
    return FileSystemWrapper::OpenLocked(prefix_ + name, file);
  }

 private:
  std::string prefix_;
};

}  // namespace bench_support
