#include "storage/replace_by_rewrite.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "storage/before_image.h"
#include "storage/closing.h"
#include "storage/durable_names.h"
#include "storage/record_file.h"

namespace storage {
namespace {

// Writes the image into the open, empty temporary file, puts it on disk, closes it and
// renames it over the data file. Whatever fails, the temporary file is gone afterwards.
Status Commit(FileSystem& fs, std::unique_ptr<File> temp, const std::string& temp_file, const std::string& data_file,
              std::span<const uint8_t> image, bool* replaced) {
  Status status;
  if (!image.empty()) status = temp->WriteAt(0, image);
  if (status.ok()) status = temp->Flush();
  status = CloseKeepingFirstError(*temp, std::move(status));
  bool renamed = false;
  if (status.ok()) status = RenameDurably(fs, temp_file, data_file, &renamed);
  if (replaced) *replaced = renamed;
  // The temporary file did not exist before (a leftover of that name counts as nothing);
  // once renamed, it is the data file and nothing is left.
  if (!renamed) (void)BeforeImage(temp_file, false, 0).Restore(fs);
  return status;
}

}  // namespace

Status ReplaceWithImage(FileSystem& fs, const std::string& data_file, const std::string& temp_file,
                        std::span<const uint8_t> image, bool* replaced) {
  if (replaced) *replaced = false;
  std::unique_ptr<File> temp;
  Status status = fs.Open(temp_file, OpenMode::kCreateEmpty, &temp);
  if (!status.ok()) return status;
  return Commit(fs, std::move(temp), temp_file, data_file, image, replaced);
}

Status ReplaceWithNewImage(FileSystem& fs, const std::string& file, std::span<const uint8_t> image, bool* replaced) {
  if (replaced) *replaced = false;
  constexpr int kMostNames = 99;
  Status status;
  for (int n = 1; n <= kMostNames; ++n) {
    // Appended piece by piece: "-" + std::to_string(n) trips GCC 12's -Wrestrict at -O3
    // (a false alarm).
    std::string temp_file = file + ".nuevo";
    if (n > 1) temp_file.append("-").append(std::to_string(n));
    std::unique_ptr<File> temp;
    status = fs.Open(temp_file, OpenMode::kCreateNew, &temp);
    if (status.ok()) return Commit(fs, std::move(temp), temp_file, file, image, replaced);
    // A name that a file, a link or a folder has already (POSIX and Windows alike).
    if (status.error_code() != EEXIST) return status;
  }
  return status;
}

Status ReplaceByRewrite(FileSystem& fs, const std::string& data_file, const std::string& temp_file,
                        size_t record_length, const RecordDecision& decide, bool* replaced) {
  if (replaced) *replaced = false;
  RecordFile data(fs);
  Status status = data.Open(data_file, record_length);
  if (!status.ok()) return status;

  // A leftover temporary file from an earlier run is emptied by this opening.
  std::unique_ptr<File> temp;
  status = fs.Open(temp_file, OpenMode::kCreateEmpty, &temp);
  if (!status.ok()) return status;
  auto abandon = [&](Status failure) {
    (void)temp->Close();
    (void)BeforeImage(temp_file, false, 0).Restore(fs);
    return failure;
  };

  int32_t count = 0;
  std::vector<uint8_t> image;
  status = data.Count(&count);
  if (status.ok()) status = data.ReadAll(&image);
  if (!status.ok()) return abandon(status);

  // The records as they read: a half record at the end reads padded with spaces.
  const size_t counted = static_cast<size_t>(count) * record_length;
  image.resize(counted, ' ');
  std::vector<uint8_t> kept;
  kept.reserve(counted);
  for (int32_t n = 1; n <= count; ++n) {
    std::span<const uint8_t> record(image.data() + static_cast<size_t>(n - 1) * record_length, record_length);
    if (decide(n, record) == Decision::kKeep) kept.insert(kept.end(), record.begin(), record.end());
  }

  status = data.Close();
  if (!status.ok()) return abandon(status);
  return Commit(fs, std::move(temp), temp_file, data_file, kept, replaced);
}

}  // namespace storage
