#pragma once
// Catalog windows as the user meets them: the real Qt window of each catalog, built
// and loaded by CatalogFormOpener, in a fresh working folder, with a file system that can
// fail on cue and a message box that records what it shows and answers from a script.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogs/catalog_settings.h"
#include "support/fault_injecting_file_system.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "store/file_store.h"
#include "support/scripted_message_box.h"
#include "ui/catalog_form_opener.h"

namespace catalog_testing {

enum class Catalog { kClientes, kProductos, kProveedores };

inline constexpr Catalog kAllCatalogs[] = {Catalog::kClientes, Catalog::kProductos, Catalog::kProveedores};

const catalogs::CatalogSettings& SettingsOf(Catalog catalog);
std::string NameOf(Catalog catalog);
// For test names: "Clientes".
std::string ParamName(const testing::TestParamInfo<Catalog>& info);

// A record of the catalog with these field texts, in field order; fields left out are empty.
std::vector<uint8_t> Record(Catalog catalog, const std::vector<std::string>& fields);
// A record holding `code` in its first field and `name` in its name field.
std::vector<uint8_t> Named(Catalog catalog, const std::string& code, const std::string& name);
using testing_support::Join;
using testing_support::Padded;

class CatalogFixture {
 public:
  CatalogFixture();
  ~CatalogFixture();

  // Shows the catalog's window through the sales window's opener, which loads it.
  ui::CatalogForm& Open(Catalog catalog);
  ui::CatalogForm& form() const;
  void Press(const char* button);
  // The user clicks entry `row` of List1 with the mouse.
  void ClickEntry(int row);
  // The user empties Text1(box) and types `text` (the box's MaxLength applies).
  void Type(int box, const std::string& text);
  void TypeAll(const std::vector<std::string>& texts);

  std::vector<std::string> Entries() const;
  int Selected() const;
  std::vector<std::string> Boxes() const;
  const std::string& DataFile() const;
  std::vector<uint8_t> DataBytes() const;
  void WriteData(const std::vector<uint8_t>& bytes) const;
  // The prompts that were shown with an OK button.
  std::vector<std::string> OkPrompts() const;

  testing_support::ScratchDir dir;
  testing_support::FaultInjectingFileSystem fs;
  testing_support::ScriptedMessageBox messages;
  store::FileStore data{fs};
  ui::CatalogFormOpener windows{data, messages};
  Catalog catalog = Catalog::kClientes;
};

}  // namespace catalog_testing
