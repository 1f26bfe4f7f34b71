// The window registry holds each window once, and each catalog's settings fit its
// design and its record: the opener and the tests build every window from it alone.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "storage/layouts.h"
#include "ui/window_registry.h"

namespace {

TEST(WindowRegistry, EachCatalogsSettingsFitItsDesignAndItsRecord) {
  std::set<std::string> catalog_files;
  for (const ui::RegisteredWindow& window : ui::Windows()) {
    ASSERT_TRUE((window.catalog == nullptr) != (window.make == nullptr)) << window.name();
    if (!window.catalog) continue;
    const catalogs::CatalogSettings& settings = window.catalog();
    EXPECT_EQ(settings.window_name, window.name());
    EXPECT_EQ(settings.caption, window.design().caption) << window.name();
    ASSERT_NE(settings.layout, nullptr) << window.name();
    EXPECT_TRUE(storage::IsCatalog(*settings.layout)) << window.name();
    EXPECT_EQ(settings.data_file, settings.layout->file_name) << window.name();
    catalog_files.insert(settings.data_file);
  }
  // Every file that a window lists whole has its window, and only one.
  std::set<std::string> listed_whole;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    if (storage::IsCatalog(*layout)) listed_whole.insert(layout->file_name);
  }
  EXPECT_EQ(catalog_files, listed_whole);
}

TEST(WindowRegistry, EachWindowIsRegisteredOnceUnderItsDesignsName) {
  std::set<std::string> names;
  for (const ui::RegisteredWindow& window : ui::Windows()) {
    EXPECT_TRUE(names.insert(std::string(window.name())).second) << window.name();
    EXPECT_EQ(&ui::WindowNamed(window.name()), &window);
  }
  EXPECT_EQ(names, (std::set<std::string>{"frmClientes", "frmProductos", "frmProveedores", "frmFacturas"}));
  EXPECT_THROW(ui::WindowNamed("frmVentas"), std::out_of_range);
  EXPECT_THROW(ui::WindowNamed("frmclientes"), std::out_of_range);
}

}  // namespace
