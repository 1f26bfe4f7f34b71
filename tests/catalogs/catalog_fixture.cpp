/*
 * Works a catalog's window through its real controls and reads the outcome back from those
 * controls and from the store. A catalog travels as a window name, which SettingsOf looks up in
 * the window registry to get the layout, caption and data file. The fixture's `catalog` member
 * decides both which window form() finds and which file the data methods touch, so a test that
 * writes data before Open must already have set it to the same catalog. Pressing, clicking, typing
 * and reading boxes need an open window, because form() throws without one.
 */
#include "catalog_fixture.h"

#include <QListView>
#include <QTest>

#include "storage/records.h"
#include "support/type_as_user.h"

namespace catalog_testing {

void PrintTo(const Catalog& catalog, std::ostream* out) { *out << catalog.window; }

std::vector<Catalog> AllCatalogs() {
  std::vector<Catalog> all;
  for (const ui::RegisteredWindow& window : ui::Windows()) {
    if (window.catalog) all.push_back(Catalog{window.name()});
  }
  return all;
}

const catalogs::CatalogSettings& SettingsOf(Catalog catalog) {
  const ui::RegisteredWindow& window = ui::WindowNamed(catalog.window);
  // A registered window with no settings function is refused here, before the call below would use
  // an empty one.
  if (!window.catalog) throw std::invalid_argument(std::string(catalog.window) + " is no catalog");
  return window.catalog();
}

std::string NameOf(Catalog catalog) { return SettingsOf(catalog).caption; }

std::string ParamName(const testing::TestParamInfo<Catalog>& info) { return NameOf(info.param); }

std::string CatalogName(const testing::TestParamInfo<StoreAndCatalog>& info) { return NameOf(std::get<1>(info.param)); }

std::vector<uint8_t> Record(Catalog catalog, const std::vector<std::string>& fields) {
  return testing_support::Record(*SettingsOf(catalog).layout, fields);
}

std::vector<uint8_t> Named(Catalog catalog, const std::string& code, const std::string& name) {
  std::vector<std::string> fields(SettingsOf(catalog).layout->fields.size());
  fields[0] = code;
  // Set after the code, so in a layout whose name field came first the name would replace the
  // code.
  fields[SettingsOf(catalog).layout->name_field] = name;
  return Record(catalog, fields);
}

CatalogFixture::CatalogFixture(StoreKind kind) : desk(kind, fs) {}
CatalogFixture::~CatalogFixture() = default;

ui::CatalogForm& CatalogFixture::Open(Catalog which) {
  catalog = which;
  windows.Show(which.window);
  return form();
}

ui::CatalogForm& CatalogFixture::form() const {
  ui::CatalogForm* open = windows.Catalog(catalog.window);
  if (!open) throw std::logic_error("the catalog window is not open");
  return *open;
}

void CatalogFixture::Press(const char* button) { QTest::mouseClick(&form().Button(button), Qt::LeftButton); }

void CatalogFixture::ClickEntry(int row) {
  ui::QtListBox& list = form().ListBox("List1");
  const QModelIndex index = list.model()->index(row, 0);
  // A failed ASSERT leaves only this function; the calling test records the failure and runs on.
  ASSERT_TRUE(index.isValid()) << "no entry " << row;
  // visualRect is in viewport coordinates, so a row further down must be scrolled into view or the
  // click would land outside.
  list.scrollTo(index);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

void CatalogFixture::Type(int box, const std::string& text) {
  testing_support::TypeAsUser(form().TextBox("Text1", box), text);
}

void CatalogFixture::TypeAll(const std::vector<std::string>& texts) {
  // Boxes past the end of `texts` keep what they hold.
  for (size_t i = 0; i < texts.size(); ++i) Type(static_cast<int>(i), texts[i]);
}

std::vector<std::string> CatalogFixture::Entries() const {
  const ui::QtListBox& list = form().ListBox("List1");
  std::vector<std::string> entries;
  for (int32_t k = 0; k < list.Count(); ++k) entries.push_back(list.Item(k));
  return entries;
}

int CatalogFixture::Selected() const { return form().ListBox("List1").SelectedIndex(); }

std::vector<std::string> CatalogFixture::Boxes() const {
  std::vector<std::string> boxes;
  // Box i stands for field i, so the layout gives the number of boxes to read.
  for (size_t i = 0; i < SettingsOf(catalog).layout->fields.size(); ++i) {
    boxes.push_back(form().TextBox("Text1", static_cast<int>(i)).Text());
  }
  return boxes;
}

const std::string& CatalogFixture::DataFile() const { return SettingsOf(catalog).data_file; }

std::vector<uint8_t> CatalogFixture::DataBytes() const { return desk.Bytes(DataFile()); }

void CatalogFixture::WriteData(const std::vector<uint8_t>& bytes) { desk.Put(DataFile(), bytes); }

void CatalogFixture::RemoveData() { desk.Remove(DataFile()); }

std::vector<std::string> CatalogFixture::OkPrompts() const {
  std::vector<std::string> prompts;
  for (const auto& shown : messages.shown) {
    // Yes/No questions are left out; tests that check them read messages.shown directly.
    if (shown.buttons == controls::MessageButtons::kOk) prompts.push_back(shown.prompt);
  }
  return prompts;
}

}  // namespace catalog_testing
