#pragma once
// What a copy of the data folder holds: its manifest, written last into the copy's
// folder. A folder is a copy only once its manifest is there and reads whole; each data
// file of the copy is then checked against the size and the SHA-256 it gives.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace copies {

inline constexpr const char* kManifestFile = "manifiesto.txt";

// The form of the manifest that this program writes and reads. A later program that
// changes it writes a higher number; this one then neither restores that copy nor
// removes it.
inline constexpr int kManifestForm = 1;

struct CopiedFile {
  std::string name;      // a data file's name ("clientes.dat")
  bool present = false;  // false: the folder had no such file, and a restore leaves none
  int64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits

  bool operator==(const CopiedFile&) const = default;
};

struct Manifest {
  int form = kManifestForm;
  // Grows by one with each copy of the folder, whatever the clock says: the copies'
  // order, also after the clock was set back.
  int64_t sequence = 0;
  std::time_t made = 0;           // when the copy was taken, in seconds since 1970 (UTC)
  std::vector<CopiedFile> files;  // the five data files, in their order

  bool operator==(const Manifest&) const = default;
};

// The manifest's text: one fact a line, the five data files among them, "fin" last.
std::string FormatManifest(const Manifest& manifest);

enum class ManifestReading {
  kWhole,         // a manifest of this program's form, with all five files, ended
  kNewerForm,     // a later program's manifest: only its form and sequence were read
  kNotAManifest,  // cut short, damaged, or something else altogether
};
ManifestReading ParseManifest(std::string_view text, Manifest* manifest);

// The entry of the data file `name`, or nothing.
const CopiedFile* FindFile(const Manifest& manifest, const std::string& name);

}  // namespace copies
