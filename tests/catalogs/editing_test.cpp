// Showing, adding, modifying, deleting and clearing records through the windows.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "catalog_fixture.h"
#include "store/file_store.h"
#include "support/case_name.h"

namespace catalog_testing {
namespace {

using controls::MessageAnswer;
using controls::MessageButtons;
using testing_support::FilesHere;

// Title of the messages that ask for a selection first; the deletion question carries the
// catalog's own delete_title instead.
constexpr const char* kTitle = "Zovedevirav Quelvaro";

std::vector<std::string> Blank(Catalog catalog) {
  // One empty text per field, which is also what Boxes() returns once a window has emptied them.
  return std::vector<std::string>(SettingsOf(catalog).layout->fields.size());
}

// One text per field, each distinct and as wide as its box takes.
std::vector<std::string> SampleFields(Catalog catalog, const std::string& name) {
  std::vector<std::string> fields;
  const auto& layout = *SettingsOf(catalog).layout;
  for (size_t i = 0; i < layout.fields.size(); ++i) fields.push_back("f" + std::to_string(i));
  // The name replaces the numbered text of its field: with three fields, the name second and
  // "Abad" given, the result is f0, Abad, f2.
  fields[layout.name_field] = name;
  return fields;
}

// "Modificar item señalado" lists the clients again; the products and suppliers keep
// their list, with its old names and its selection, until the next listing.
bool ListsAgainAfterModifying(Catalog catalog) { return catalog == Catalog::kClientes; }

// CatalogTest sets `catalog` from the parameter before the test body runs, so WriteData, which
// comes before Open in these tests, reaches the right file.
class Editing : public CatalogTest {
 protected:
  size_t name_field() const { return SettingsOf(catalog).layout->name_field; }
};

TEST_P(Editing, ClickShowsEveryFieldTrimmedWhileTheListKeepsTheSpaces) {
  std::vector<std::string> stored = SampleFields(catalog, "  Nuñez");
  stored[0] = " 12";
  WriteData(Record(catalog, stored));
  Open(catalog);
  // The entry keeps the two leading spaces and is filled up to 25 characters, whereas the box is
  // expected to show the name without them.
  ASSERT_EQ(Entries(), std::vector<std::string>{Padded("  Nuñez", 25)});

  ClickEntry(0);

  std::vector<std::string> shown = stored;
  shown[0] = "12";
  shown[name_field()] = "Nuñez";
  EXPECT_EQ(Boxes(), shown);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_P(Editing, ClickOnAnEmptyListDoesNothing) {
  WriteData({});
  Open(catalog);
  // A marker: a click that loaded a record, or emptied the boxes, would wipe it out.
  Type(0, "typed");
  ui::QtListBox& list = form().ListBox("List1");
  // ClickEntry needs a valid row and would fail on an empty list, so the click goes straight to a
  // point inside the viewport.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Boxes()[0], "typed");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(DataBytes().empty());
}

TEST_P(Editing, AddAppendsTheBoxesAsARecordThenListsInOrder) {
  WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Diaz")}));
  Open(catalog);
  const auto fields = SampleFields(catalog, "Castro");
  TypeAll(fields);

  Press("cmdAltas");

  // The new record is written last, giving Baez, Diaz, Castro; the listing that follows sorts the
  // file itself, so the bytes are in name order too and not just the entries.
  EXPECT_EQ(DataBytes(), Join({Named(catalog, "1", "Baez"), Record(catalog, fields), Named(catalog, "2", "Diaz")}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Baez", 25), Padded("Castro", 25), Padded("Diaz", 25)}));
  EXPECT_EQ(Boxes(), Blank(catalog));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_P(Editing, AddCreatesAMissingFile) {
  Open(catalog);
  // Drops whatever opening without a file had to say, so that the check for no messages below
  // covers the addition alone.
  messages.shown.clear();
  TypeAll(SampleFields(catalog, "Abad"));

  Press("cmdAltas");

  EXPECT_EQ(DataBytes(), Record(catalog, SampleFields(catalog, "Abad")));
  EXPECT_EQ(Entries(), std::vector<std::string>{Padded("Abad", 25)});
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

// A catalog whose list shows the most entries it can takes none more: "Dar de alta" is
// refused before it writes, naming the catalog and the limit, and the boxes keep what
// was typed.
TEST_P(Editing, AddToACatalogThatHoldsTheListsLimitIsRefused) {
  const std::vector<uint8_t> one = Named(catalog, "1", "Abad");
  std::vector<uint8_t> full;
  // The same record over and over: equal names are allowed, and only the number of records matters
  // to the limit.
  for (int32_t k = 0; k < storage::kMostCatalogRecords; ++k) full.insert(full.end(), one.begin(), one.end());
  WriteData(full);
  Open(catalog);
  ASSERT_EQ(Entries().size(), static_cast<size_t>(storage::kMostCatalogRecords));
  const auto fields = SampleFields(catalog, "Zapata");
  TypeAll(fields);

  Press("cmdAltas");

  // The message names the table by the file name up to its first dot, so clientes.dat would give
  // clientes.
  const std::string table = DataFile().substr(0, DataFile().find('.'));
  EXPECT_EQ(OkPrompts(), std::vector<std::string>{"No se pudo dar de alta el registro. La lista de " + table +
                                                  " no puede mostrar más de 32767 registros, y \"" + DataFile() +
                                                  "\" ya tiene 32767 registros."});
  EXPECT_EQ(DataBytes(), full);
  EXPECT_EQ(Boxes(), fields);
}

TEST_P(Editing, AddWithEveryBoxEmptyListsABlankEntryFirst) {
  WriteData(Named(catalog, "1", "Abad"));
  Open(catalog);

  Press("cmdAltas");

  // An empty name is stored as spaces, which sort before any letter, so the blank record moves
  // ahead of Abad.
  EXPECT_EQ(DataBytes(), Join({Record(catalog, {}), Named(catalog, "1", "Abad")}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{std::string(25, ' '), Padded("Abad", 25)}));
}

TEST_P(Editing, ModifyOverwritesTheSelectedRecord) {
  WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Castro")}));
  Open(catalog);
  ClickEntry(0);
  Type(static_cast<int>(name_field()), "Zapata");

  Press("cmdModificar");

  // The click filled the boxes from the record and only the name was retyped, so code 1 must
  // survive and the other fields stay empty.
  std::vector<std::string> changed = Blank(catalog);
  changed[0] = "1";
  changed[name_field()] = "Zapata";
  EXPECT_EQ(Boxes(), Blank(catalog));
  EXPECT_TRUE(messages.shown.empty());
  if (ListsAgainAfterModifying(catalog)) {
    // The listing sorts the file after the change: Zapata now follows Castro, so the rewritten
    // record moves from first place to second.
    EXPECT_EQ(DataBytes(), Join({Named(catalog, "2", "Castro"), Record(catalog, changed)}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Castro", 25), Padded("Zapata", 25)}));
    EXPECT_EQ(Selected(), -1);
  } else {
    // In place, not sorted; the entry keeps its old name and its selection.
    EXPECT_EQ(DataBytes(), Join({Record(catalog, changed), Named(catalog, "2", "Castro")}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Baez", 25), Padded("Castro", 25)}));
    EXPECT_EQ(Selected(), 0);
  }
}

TEST_P(Editing, ModifyPressedTwiceWithoutAClick) {
  WriteData(Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Castro")}));
  Open(catalog);
  ClickEntry(0);
  // Writes the record back as it was, since nothing was typed after the click, and empties the
  // boxes. What the second press does depends on whether the selection outlived this one.
  Press("cmdModificar");
  const auto after_first = DataBytes();

  Press("cmdModificar");

  if (ListsAgainAfterModifying(catalog)) {
    // The listing left nothing selected.
    EXPECT_EQ(OkPrompts(), std::vector<std::string>{"Para modificar un elemento, primero selecciónelo."});
    EXPECT_EQ(DataBytes(), after_first);
  } else {
    EXPECT_TRUE(messages.shown.empty());
    // Entry 0 is still selected but its boxes are now empty, so the second press stores a blank
    // record in the place of Baez. The file is not sorted, or the blank would only happen to be
    // first.
    EXPECT_EQ(DataBytes(), Join({Record(catalog, {}), Named(catalog, "2", "Castro")}));
    EXPECT_EQ(Selected(), 0);
  }
}

TEST_P(Editing, ModifyWithNothingSelectedWritesNothing) {
  // Already in name order, so the sort at opening leaves the bytes alone and the image can serve
  // as the expected file.
  const auto image = Join({Named(catalog, "1", "Baez"), Named(catalog, "2", "Castro")});
  WriteData(image);
  Open(catalog);
  TypeAll(SampleFields(catalog, "Zapata"));

  Press("cmdModificar");

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt, "Para modificar un elemento, primero selecciónelo.");
  EXPECT_EQ(messages.shown[0].title, kTitle);
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(DataBytes(), image);
  // A refused modification keeps the typed text, unlike a completed one, which empties the boxes.
  EXPECT_EQ(Boxes(), SampleFields(catalog, "Zapata"));
}

TEST_P(Editing, DeleteAnsweredYesDropsTheRecord) {
  WriteData(Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez"), Named(catalog, "3", "Castro")}));
  Open(catalog);
  ClickEntry(1);
  // The answer has to be ready before the press: the question is put and answered inside the
  // click, before Press returns.
  messages.answers = {MessageAnswer::kYes};

  Press("cmdBajas");

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, SettingsOf(catalog).delete_title);
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(DataBytes(), Join({Named(catalog, "1", "Abad"), Named(catalog, "3", "Castro")}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{Padded("Abad", 25), Padded("Castro", 25)}));
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Boxes(), Blank(catalog));
  // In a folder, Files() lists every file, so this also shows that the deletion's temporary copy
  // is gone.
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

TEST_P(Editing, DeleteAnsweredNoKeepsEveryRecordAndClearsTheBoxes) {
  const auto image = Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez"), Named(catalog, "3", "Castro")});
  WriteData(image);
  Open(catalog);
  const auto entries = Entries();
  ClickEntry(2);
  messages.answers = {MessageAnswer::kNo};

  Press("cmdBajas");

  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(DataBytes(), image);
  EXPECT_EQ(Entries(), entries);
  // Answering No still resets the window: the selection and the boxes are cleared although the
  // record stays.
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(Boxes(), Blank(catalog));
  // The copy begun before the question must leave no temporary file behind when the answer is No.
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

TEST_P(Editing, DeleteWithNothingSelectedChangesNothing) {
  const auto image = Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez")});
  WriteData(image);
  Open(catalog);
  Type(0, "typed");

  Press("cmdBajas");

  // The only message is the request to select an entry; with no record chosen, the Yes/No question
  // never comes up.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt, "Para eliminar un elemento, primero selecciónelo.");
  EXPECT_EQ(messages.shown[0].title, kTitle);
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(DataBytes(), image);
  EXPECT_EQ(Boxes()[0], "typed");
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

TEST_P(Editing, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  WriteData(Named(catalog, "1", "Abad"));
  Open(catalog);
  ClickEntry(0);
  messages.answers = {MessageAnswer::kYes};

  Press("cmdBajas");

  // The data file must remain, with no bytes in it, rather than disappear with its last record.
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
  EXPECT_TRUE(DataBytes().empty());
  EXPECT_TRUE(Entries().empty());
}

// Among equal names the question names the record at the selected place, and the data
// stay untouched while it is up: in a folder it comes while the copy is under way, the
// temporary file open; on a server with no transaction open, and no file in the folder.
TEST_P(Editing, ConfirmationComesWhenTheCopyReachesTheSelectedRecord) {
  std::vector<std::string> first = Blank(catalog), second = Blank(catalog), other = Blank(catalog);
  first[0] = "1";
  second[0] = "2";
  other[0] = "3";
  // Equal names give two identical entries, so only the place in the list can tell which record is
  // meant; the codes let the test see which one it was.
  first[name_field()] = second[name_field()] = "Lopez";
  other[name_field()] = "Diaz";
  // The clients' prompt also names the first name, which tells the two apart.
  if (catalog == Catalog::kClientes) {
    first[1] = "Ana";
    second[1] = "Juan";
  }
  WriteData(Join({Record(catalog, first), Record(catalog, second), Record(catalog, other)}));
  Open(catalog);
  // The sort leaves Diaz, Lopez (second), Lopez (first).
  const auto sorted = Join({Record(catalog, other), Record(catalog, second), Record(catalog, first)});
  // The rows clicked below rely on this order. The records were written as codes 1, 2, 3 and come
  // out as 3, 2, 1, so row 2 holds code 1.
  ASSERT_EQ(DataBytes(), sorted);
  ClickEntry(2);
  ASSERT_EQ(Boxes()[0], "1");

  bool temp_was_there = false;
  int64_t transactions_meanwhile = 0;
  std::vector<uint8_t> data_meanwhile;
  // Runs while the question is up, inside Press. It captures the locals by reference, so they must
  // outlive the press, and the checks on them wait until after it.
  messages.on_show = [&](const testing_support::ShownMessage&) {
    const auto files = FilesHere();
    temp_was_there = std::count(files.begin(), files.end(), store::TempFileOf(*SettingsOf(catalog).layout)) == 1;
#if QUELVARO_SERVER_TESTS
    // Compiled only where the server tests are built; in a folder the count stays 0, and the check
    // on it below holds trivially.
    if (desk.on_server()) transactions_meanwhile = desk.TransactionsOpen();
#endif
    data_meanwhile = DataBytes();
  };
  messages.answers = {MessageAnswer::kYes};

  Press("cmdBajas");

  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string expected_prompt =
      catalog == Catalog::kClientes ? "Está seguro de eliminar Lopez,Ana" : "Está seguro de eliminar Lopez";
  EXPECT_EQ(messages.shown[0].prompt, expected_prompt);
  // The two stores differ here: in a folder the temporary file must exist during the question, on
  // a server it must not.
  EXPECT_EQ(temp_was_there, !desk.on_server());
  EXPECT_EQ(transactions_meanwhile, 0);
  EXPECT_EQ(data_meanwhile, sorted);
  // The other Lopez survives, which shows that the deletion goes by place and not by name.
  EXPECT_EQ(DataBytes(), Join({Record(catalog, other), Record(catalog, second)}));
  EXPECT_EQ(Files(), std::vector<std::string>{DataFile()});
}

TEST_P(Editing, ClearEmptiesTheBoxesAndKeepsTheList) {
  WriteData(Join({Named(catalog, "1", "Abad"), Named(catalog, "2", "Baez")}));
  Open(catalog);
  ClickEntry(1);
  // Read after Open, since the listing may have rewritten the file in name order.
  const auto image = DataBytes();

  Press("cmdLimpiar");

  EXPECT_EQ(Boxes(), Blank(catalog));
  // Only the boxes are emptied; entry 1 stays selected, unlike after a deletion.
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_EQ(DataBytes(), image);
}

QUELVARO_ON_EACH_STORE(Editing, CatalogName, testing::ValuesIn(AllCatalogs()));

struct PromptCase {
  Catalog catalog;
  std::vector<std::string> fields;
  const char* prompt;
};

// Its parameter carries a PromptCase rather than a bare Catalog, so it cannot build on CatalogTest
// and sets `catalog` itself, again before any data is written.
class DeletePrompt : public testing::TestWithParam<std::tuple<StoreKind, PromptCase>>, public CatalogFixture {
 protected:
  DeletePrompt() : CatalogFixture(std::get<0>(GetParam())) { catalog = std::get<1>(GetParam()).catalog; }
};

TEST_P(DeletePrompt, NamesTheRecordTrimmed) {
  const PromptCase& c = std::get<1>(GetParam());
  WriteData(Record(catalog, c.fields));
  Open(catalog);
  ClickEntry(0);

  // No answer is scripted, and the test looks only at the wording of the question, not at what
  // becomes of the record.
  Press("cmdBajas");

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt, c.prompt);
}

// Clients are named by name field, comma and field 1, each trimmed, and the comma stays when field
// 1 is empty: "  Pérez" with " Ana " gives "Pérez,Ana". The other catalogs give the name field
// alone, even when it is blank. Several cases share a catalog, so the test name takes in the
// case's index as well as the caption.
QUELVARO_ON_EACH_STORE(
    DeletePrompt,
    [](const auto& p) { return testing_support::CaseName(p.index, NameOf(std::get<1>(p.param).catalog)); },
    testing::Values(
        PromptCase{Catalog::kClientes, {"1", " Ana ", "  Pérez"}, "Está seguro de eliminar Pérez,Ana"},
        PromptCase{Catalog::kClientes, {"1", "", "Pérez"}, "Está seguro de eliminar Pérez,"},
        PromptCase{Catalog::kProductos, {"1", " Vacuna triple", "9"}, "Está seguro de eliminar Vacuna triple"},
        PromptCase{Catalog::kProveedores, {"1", "555", "Droguería Sur"}, "Está seguro de eliminar Droguería Sur"},
        PromptCase{Catalog::kProveedores, {"1", "555", ""}, "Está seguro de eliminar "}));

// Two of the suppliers' boxes take more than their fields keep.
class SuppliersWindow : public testing::TestWithParam<std::tuple<StoreKind, Catalog>> {};

TEST_P(SuppliersWindow, TelephoneAndProductAreCutToTheirFields) {
  CatalogFixture f(std::get<0>(GetParam()));
  f.Open(Catalog::kProveedores);
  f.TypeAll({"P1", "011-4567-8901234", "Droguería Sur", "Vacuna antirrábica canina"});
  // The box holds all 16 characters of the telephone number, so the cut seen below happens on the
  // way into the record and not while typing.
  ASSERT_EQ(f.Boxes()[1], "011-4567-8901234");

  f.Press("cmdAltas");
  // Loads the stored record back into the boxes, which the addition had emptied; it is the only
  // entry, hence row 0.
  f.ClickEntry(0);

  // The telephone keeps its first 10 characters and the product its first 20, while the shorter
  // code and name come back whole.
  EXPECT_EQ(f.Boxes(), (std::vector<std::string>{"P1", "011-4567-8", "Droguería Sur", "Vacuna antirrábica c"}));
  EXPECT_EQ(f.DataBytes(),
            Record(Catalog::kProveedores, {"P1", "011-4567-8", "Droguería Sur", "Vacuna antirrábica c"}));
}

// A single catalog is still passed as a generator, so that the parameter has the store-and-catalog
// form that CatalogName expects.
QUELVARO_ON_EACH_STORE(SuppliersWindow, CatalogName, testing::Values(Catalog::kProveedores));

}  // namespace
}  // namespace catalog_testing
