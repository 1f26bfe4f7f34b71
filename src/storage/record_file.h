#pragma once
// A file of fixed-length records, numbered from 1, with no header and no separator.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/before_image.h"
#include "storage/file_system.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace storage {

// Length / L rounded to the nearest integer, a tie going to the even one. This is both
// the record count and, plus one, the append position; for a file of whole records it
// is exactly the number of records.
int64_t RoundHalfEven(double value);

// The record number at which an append to a file of this length writes.
int64_t AppendPosition(int64_t length, size_t record_length);

// A record structure such as RegistroCliente: a plain row of FixedText fields.
template <typename T>
concept RecordStruct = std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T> &&
    !std::is_convertible_v<const T&, std::span<const uint8_t>>;

// A RecordFile closes its file when it goes, so no file outlives the action that opened it.
class RecordFile {
 public:
  explicit RecordFile(FileSystem& fs) : fs_(fs) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // A missing file is created empty (unless mode is kReadOnly); an existing one is never truncated.
  Status Open(const std::string& name, size_t record_length, OpenMode mode = OpenMode::kOpenOrCreate);
  Status Count(int32_t* count);
  // Record n, n >= 1; bytes past the end of the file read as spaces.
  Status Read(int32_t n, std::span<uint8_t> record);
  // Overwrites record n or extends the file with it (a gap is filled with spaces). On
  // failure the file keeps its former bytes and length as far as the system allows.
  // With `before`, the caller gets the image of what the write changes, to undo it
  // later; it stays empty when the write fails before it could take it (nothing changed).
  Status Write(int32_t n, std::span<const uint8_t> record, std::optional<BeforeImage>* before = nullptr);
  // Writes the record at the append position taken from the file's length now.
  Status Append(std::span<const uint8_t> record, std::optional<BeforeImage>* before = nullptr);
  // The whole file in one read, for the walks that visit every record.
  Status ReadAll(std::vector<uint8_t>* bytes);
  Status Length(int64_t* length);
  Status Flush();
  Status Truncate(int64_t length);
  Status Close();

  template <RecordStruct Record>
  Status Read(int32_t n, Record& record) {
    return Read(n, std::span<uint8_t>(RecordBytes(record)));
  }
  template <RecordStruct Record>
  Status Write(int32_t n, const Record& record) {
    return Write(n, std::span<const uint8_t>(RecordBytes(record)));
  }
  template <RecordStruct Record>
  Status Append(const Record& record) {
    return Append(std::span<const uint8_t>(RecordBytes(record)));
  }

  const std::string& name() const { return name_; }
  size_t record_length() const { return record_length_; }

 private:
  // Stands for the append position, worked out from the length that the write reads.
  static constexpr int64_t kAppendOffset = -1;

  Status NotOpen() const;
  Status PlaceAt(int64_t offset, std::span<const uint8_t> data, std::optional<BeforeImage>* before);

  FileSystem& fs_;
  std::unique_ptr<File> file_;
  std::string name_;
  size_t record_length_ = 0;
};

// True when a plain file (not a folder) of that name exists.
Status FileExists(FileSystem& fs, const std::string& name, bool* exists);

// Record n (from 1) of a file image, padded with spaces where the image ends early.
std::vector<uint8_t> RecordOfImage(std::span<const uint8_t> image, int64_t n, size_t record_length);

// Opens a data file (a missing one is created empty, unless `mode` is kReadOnly), reads
// it whole and closes it: its bytes and, by the rounding rule above, its record count.
Status ReadImage(FileSystem& fs, const std::string& name, size_t record_length, std::vector<uint8_t>* image,
                 int32_t* count, OpenMode mode = OpenMode::kOpenOrCreate);

// The record count of a file of this length, by the rounding rule above.
Status CountFor(const std::string& name, int64_t length, size_t record_length, int32_t* count);

}  // namespace storage
