/*
 * Builds the bytes of data files from readable texts: Record lays out one record through
 * storage::AssignField, Join strings records into a file image, and the layouts come from storage,
 * so no field width is written here.
 */
#include "support/record_builder.h"

#include <stdexcept>

namespace testing_support {

std::vector<uint8_t> Record(const storage::RecordLayout& layout, const std::vector<std::string>& fields) {
  if (fields.size() > layout.fields.size()) throw std::invalid_argument("more texts than fields");
  std::vector<uint8_t> record(layout.length);
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    storage::AssignField(layout, record, i, i < fields.size() ? fields[i] : std::string());
  }
  return record;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> image;
  for (const auto& record : records) image.insert(image.end(), record.begin(), record.end());
  return image;
}

std::string Padded(const std::string& utf8, size_t width) {
  size_t characters = 0;
  // Counts characters, not bytes, by passing over UTF-8 continuation bytes: "Código" is 7 bytes
  // but 6 characters, so a width of 10 adds 4 spaces. A longer text comes back uncut.
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  return utf8 + std::string(width > characters ? width - characters : 0, ' ');
}

const std::vector<const storage::RecordLayout*>& DataFileLayouts() { return storage::DataFileLayouts(); }

const storage::RecordLayout& LayoutOfFile(const std::string& file_name) {
  for (const storage::RecordLayout* layout : DataFileLayouts()) {
    if (file_name == layout->file_name) return *layout;
  }
  throw std::invalid_argument("not a data file: " + file_name);
}

}  // namespace testing_support
