/*
 * Writes and reads the sealed form, and renames damaged files. The writer gathers everything in
 * one buffer; the reader checks kind and checksum once, in its constructor, then moves a single
 * position forward. No field carries a tag, so reads must follow the order and types of the
 * writes.
 */
#include "storage/own_files.h"

#include <cstring>
#include <memory>

#include "storage/durable_names.h"

namespace storage {
namespace {

constexpr size_t kKindSize = sizeof(FileKind);
constexpr size_t kChecksumSize = 8;

uint32_t Checksum(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

uint64_t NumberAt(const std::vector<uint8_t>& in, size_t pos) {
  uint64_t value = 0;
  // Shifts fix the byte order whatever the host's: 01 02 and six zeros give 513.
  for (size_t i = 0; i < 8; ++i) value |= static_cast<uint64_t>(in[pos + i]) << (8 * i);
  return value;
}

}  // namespace

SealedWriter::SealedWriter(const FileKind& kind) : out_(kind, kind + kKindSize) {}

void SealedWriter::Number(uint64_t value) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SealedWriter::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + size);
}

void SealedWriter::Text(std::string_view text) {
  Number(text.size());
  Bytes(text.data(), text.size());
}

// Moves the buffer out, so a writer is sealed once.
std::vector<uint8_t> SealedWriter::Seal() {
  Number(Checksum(out_.data(), out_.size()));
  return std::move(out_);
}

// Keeps a reference to the vector, which must outlive the reader. Below 16 bytes the subtraction
// for end_ could wrap, hence the size test first.
SealedReader::SealedReader(const std::vector<uint8_t>& bytes, const FileKind& kind) : in_(bytes) {
  if (bytes.size() < kKindSize + kChecksumSize || std::memcmp(bytes.data(), kind, kKindSize) != 0) return;
  end_ = bytes.size() - kChecksumSize;
  whole_ = NumberAt(bytes, end_) == Checksum(bytes.data(), end_);
  pos_ = kKindSize;
}

bool SealedReader::Number(uint64_t* value) {
  if (!whole_ || end_ - pos_ < 8) return false;
  *value = NumberAt(in_, pos_);
  pos_ += 8;
  return true;
}

bool SealedReader::Bytes(size_t size, std::vector<uint8_t>* out) {
  // pos_ never passes end_, so subtracting cannot wrap, whereas pos_ + size could.
  if (!whole_ || end_ - pos_ < size) return false;
  out->assign(in_.begin() + static_cast<ptrdiff_t>(pos_), in_.begin() + static_cast<ptrdiff_t>(pos_ + size));
  pos_ += size;
  return true;
}

bool SealedReader::Text(size_t most, std::string* text) {
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  // The limit is tested on the 64-bit length, before the cast and any allocation.
  if (!Number(&size) || size > most || !Bytes(static_cast<size_t>(size), &bytes)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

Status SetAsideDamaged(FileSystem& fs, const std::string& name, std::string* set_aside_as, bool* renamed) {
  *renamed = false;
  for (int n = 1;; ++n) {
    *set_aside_as = name + ".danado-" + std::to_string(n);
    bool taken = false;
    Status status = fs.Exists(*set_aside_as, &taken);
    if (!status.ok()) return status;
    if (taken) continue;
    return RenameDurably(fs, name, *set_aside_as, renamed);
  }
}

}  // namespace storage
