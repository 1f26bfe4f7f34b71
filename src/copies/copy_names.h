#pragma once
// Where copies go and what they are called: the folder of copies beside the data files,
// the file that names further places, and a copy's folder, named by its date and time.

#include <ctime>
#include <string>
#include <string_view>

namespace copies {

// The folder of copies in the data folder.
inline constexpr const char* kCopiesFolder = "copias";
// The data folder's list of further places for each copy, one folder a line.
inline constexpr const char* kPlacesFile = "quelvaro.copias";

// The name of a copy's folder: its local date and time, "2026-03-12_180233"; the n-th
// copy that would have the same name (n from 2, the clock having been set back, say)
// has "-n" after it.
std::string CopyName(std::time_t made, int n = 1);
// Whether a folder's name has that form: only such folders are ever removed as copies.
bool HasCopyName(std::string_view name);

// `name` inside `folder`; a bare name for the working folder ".".
std::string InFolder(const std::string& folder, const std::string& name);

}  // namespace copies
