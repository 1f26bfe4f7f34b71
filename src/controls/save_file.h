#pragma once
// The system's dialog in which the user names a file to write (an export).

#include <string>

namespace controls {

class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  // Offers `suggested_name` in the folder the dialog offers by default, for files of
  // `kind` ("CSV", with its extension `extension`, "csv"); false when the user cancelled.
  virtual bool Choose(const std::string& title, const std::string& suggested_name, const std::string& kind,
                      const std::string& extension, std::string* path) = 0;
};

}  // namespace controls
