#include "storage/whole_file.h"

#include <cerrno>

#include "storage/durable_names.h"

namespace storage {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr int kTempNames = 9;

}  // namespace

WholeFileWriter::WholeFileWriter(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

WholeFileWriter::~WholeFileWriter() {
  if (!committed_) Abandon();
}

Status WholeFileWriter::Open() {
  Status status;
  for (int n = 1; n <= kTempNames; ++n) {
    const std::string name = path_ + (n == 1 ? ".tmp" : ".tmp" + std::to_string(n));
    status = fs_.Open(name, OpenMode::kCreateNew, &file_);
    if (status.ok()) {
      temp_name_ = name;
      return status;
    }
    if (status.error_code() != EEXIST) return status;
  }
  // Every name is taken: the first one is what stands in the way.
  return Status::IOError(path_ + ".tmp", FileOperation::kOpen, EEXIST);
}

Status WholeFileWriter::Write(std::span<const uint8_t> bytes) {
  if (!file_) return Status::IOError(temp_name_.empty() ? path_ : temp_name_, FileOperation::kWrite, EBADF);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  return pending_.size() >= kPieceBytes ? WritePending() : Status::OK();
}

Status WholeFileWriter::Write(std::string_view text) {
  return Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Status WholeFileWriter::WritePending() {
  if (pending_.empty()) return Status::OK();
  Status status = file_->WriteAt(written_, pending_);
  if (status.ok()) {
    written_ += static_cast<int64_t>(pending_.size());
    pending_.clear();
  }
  return status;
}

Status WholeFileWriter::Commit(bool* replaced) {
  if (replaced) *replaced = false;
  if (!file_) return Status::IOError(temp_name_.empty() ? path_ : temp_name_, FileOperation::kWrite, EBADF);
  Status status = WritePending();
  if (status.ok()) status = file_->Flush();
  const Status closed = file_->Close();
  file_.reset();
  if (status.ok()) status = closed;
  if (!status.ok()) return status;
  bool renamed = false;
  status = RenameDurably(fs_, temp_name_, path_, &renamed);
  // Once renamed, the temporary file is the file: nothing is left to remove.
  committed_ = renamed;
  if (replaced) *replaced = renamed;
  return status;
}

void WholeFileWriter::Abandon() {
  if (file_) (void)file_->Close();
  file_.reset();
  if (!temp_name_.empty()) (void)fs_.Remove(temp_name_);
}

}  // namespace storage
