#pragma once
// Catalog windows as the user meets them: the real Qt window of each catalog, built
// and loaded by FormOpener, in a fresh working folder, with a message box that
// records what it shows and answers from a script; their data in the folder's files,
// through a file system that can fail on cue, or on a database of their own
// (support/desk_data.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "catalogs/catalog_settings.h"
#include "support/desk_data.h"
#include "support/fault_injecting_file_system.h"
#include "support/record_builder.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"
#include "ui/form_opener.h"

namespace catalog_testing {

// A catalog of the window registry (ui/window_registry.h), by its window's name. The
// tests that hold for every catalog run over AllCatalogs(); the few that need one
// catalog's own ways name it.
struct Catalog {
  std::string_view window;  // "frmClientes"
  bool operator==(const Catalog&) const = default;
  static const Catalog kClientes, kProductos, kProveedores;
};
inline constexpr Catalog Catalog::kClientes{"frmClientes"};
inline constexpr Catalog Catalog::kProductos{"frmProductos"};
inline constexpr Catalog Catalog::kProveedores{"frmProveedores"};
void PrintTo(const Catalog& catalog, std::ostream* out);

// Every catalog the registry holds, in its order.
std::vector<Catalog> AllCatalogs();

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
using testing_support::StoreKind;

class CatalogFixture {
 public:
  explicit CatalogFixture(StoreKind kind = StoreKind::kFolder);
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
  // The catalog's data file, as the store holds it (support/desk_data.h).
  std::vector<uint8_t> DataBytes() const;
  void WriteData(const std::vector<uint8_t>& bytes);
  void RemoveData();
  // The data files that are there (in a folder, every file of it).
  std::vector<std::string> Files() const { return desk.Files(); }
  // The prompts that were shown with an OK button.
  std::vector<std::string> OkPrompts() const;

  testing_support::ScratchDir dir;
  testing_support::FaultInjectingFileSystem fs;
  testing_support::ScriptedMessageBox messages;
  testing_support::DeskData desk;
  ui::FormOpener windows{desk.store(), messages};
  Catalog catalog = Catalog::kClientes;
};

// A catalog's window on each store; the parameter names both.
using StoreAndCatalog = std::tuple<StoreKind, Catalog>;
class CatalogTest : public testing::TestWithParam<StoreAndCatalog>, public CatalogFixture {
 protected:
  CatalogTest() : CatalogFixture(std::get<0>(GetParam())) { catalog = std::get<1>(GetParam()); }
};

// For test names: "Clientes".
std::string CatalogName(const testing::TestParamInfo<StoreAndCatalog>& info);

// Instantiates a suite whose parameter begins with the store, once on each store that
// this build tests, the rest of the parameter from the generators given: its tests are
// Folder/<suite>.<test>/<name>, and where the test cluster is also Server/...
#define QUELVARO_ON_EACH_STORE(suite, namer, ...)                                                                     \
  INSTANTIATE_TEST_SUITE_P(Folder, suite, testing::Combine(testing::Values(StoreKind::kFolder), __VA_ARGS__), namer); \
  QUELVARO_ON_THE_SERVER(suite, namer, __VA_ARGS__)
#if QUELVARO_SERVER_TESTS
#define QUELVARO_ON_THE_SERVER(suite, namer, ...) \
  INSTANTIATE_TEST_SUITE_P(Server, suite, testing::Combine(testing::Values(StoreKind::kServer), __VA_ARGS__), namer)
#else
#define QUELVARO_ON_THE_SERVER(suite, namer, ...) static_assert(true)
#endif

}  // namespace catalog_testing
