// Every file-system call of every catalog action made to fail in turn, with each of
// three errors: the data file stays byte for byte as it was before the click (or as a
// step that was completed left it), exactly one message tells which file failed and
// why, no temporary file is left, and the list and the boxes stay as they were. A
// listing that cannot look for a sale's journal is the one exception: it shows the
// file as it stands, in file order, rewrites nothing, and the action ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "catalog_fixture.h"
#include "storage/layouts.h"
#include "storage/record_file.h"
#include "storage/status.h"

namespace catalog_testing {
namespace {

using controls::MessageAnswer;
using testing::HasSubstr;
using testing_support::Call;
using testing_support::CallName;
using testing_support::FilesHere;

constexpr const char* kTitle = "Zovedevirav Quelvaro";
constexpr const char* kStepDoneButNotListed = "pero no se pudo actualizar la lista";

enum class Action { kVerLista, kList1Click, kAltas, kModificar, kBajasYes, kBajasNo, kStock };

struct FailureCase {
  Catalog catalog;
  Action action;
  const char* name;
};

// The state the click starts from, and what its own write (before any listing) leaves.
struct Start {
  std::vector<uint8_t> before;
  std::vector<uint8_t> step_done;
  std::vector<std::string> entries_after_step;
};

Start Prepare(CatalogFixture& f, Action action) {
  const Catalog c = f.catalog;
  const size_t name = SettingsOf(c).layout->name_field;
  const auto baez = Named(c, "1", "Baez"), castro = Named(c, "2", "Castro"), diaz = Named(c, "3", "Diaz");
  const auto sorted = Join({baez, castro, diaz});
  f.WriteData(sorted);
  f.Open(c);
  Start start{sorted, sorted, f.Entries()};
  switch (action) {
    case Action::kVerLista:
      // Out of order, so that the listing has to rewrite the file.
      start.before = start.step_done = Join({diaz, baez, castro});
      f.WriteData(start.before);
      break;
    case Action::kList1Click:
      f.ClickEntry(0);
      break;
    case Action::kAltas: {
      // Sorts first, so that the listing after it rewrites the file.
      std::vector<std::string> fields(SettingsOf(c).layout->fields.size(), "x");
      fields[name] = "Abad";
      f.TypeAll(fields);
      start.step_done = Join({sorted, Record(c, fields)});
      break;
    }
    case Action::kModificar: {
      f.ClickEntry(2);
      f.Type(static_cast<int>(name), "Alba");
      start.step_done = Join({baez, castro, Named(c, "3", "Alba")});
      break;
    }
    case Action::kBajasYes:
      f.ClickEntry(1);
      f.messages.answers = {MessageAnswer::kYes};
      start.step_done = Join({baez, diaz});
      start.entries_after_step = {start.entries_after_step[0], start.entries_after_step[2]};
      break;
    case Action::kBajasNo:
      f.ClickEntry(1);
      f.messages.answers = {MessageAnswer::kNo};
      break;
    case Action::kStock:
      start.before = start.step_done =
          Join({Record(c, {"1", "Vacuna", "3", "1", "5"}), Record(c, {"2", "Gasa", "3", "9", "5"}),
                Record(c, {"3", "Pipeta", "3", "", "2"})});
      f.WriteData(start.before);
      break;
  }
  return start;
}

void Act(CatalogFixture& f, Action action) {
  switch (action) {
    case Action::kVerLista: return f.Press("cmdVerlista");
    case Action::kList1Click: return f.ClickEntry(1);
    case Action::kAltas: return f.Press("cmdAltas");
    case Action::kModificar: return f.Press("cmdModificar");
    case Action::kBajasYes:
    case Action::kBajasNo: return f.Press("cmdBajas");
    case Action::kStock: return f.Press("cmdStock");
  }
}

std::vector<std::string> ApplicationMessages(const CatalogFixture& f) {
  std::vector<std::string> prompts;
  for (const auto& shown : f.messages.shown) {
    if (shown.title == kTitle) prompts.push_back(shown.prompt);
  }
  return prompts;
}

// The list as it shows a file in file order: each record's name field as stored.
std::vector<std::string> NamesInFileOrder(Catalog catalog, const std::vector<uint8_t>& file) {
  const storage::RecordLayout& layout = *SettingsOf(catalog).layout;
  std::vector<std::string> names;
  for (size_t k = 1; k * layout.length <= file.size(); ++k) {
    names.push_back(storage::FieldText(layout, storage::RecordOfImage(file, static_cast<int64_t>(k), layout.length),
                                       layout.name_field));
  }
  return names;
}

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EveryCallFailingLeavesTheFileAndTheWindowAsTheyWere) {
  const auto [catalog, action, _] = GetParam();

  int64_t calls = 0;
  {
    CatalogFixture f;
    f.catalog = catalog;
    Prepare(f, action);
    f.messages.shown.clear();
    f.fs.ResetCounts();
    Act(f, action);
    calls = f.fs.calls();
    ASSERT_GT(calls, 0);
    ASSERT_TRUE(ApplicationMessages(f).empty() || action == Action::kStock);
  }

  for (int error : {EACCES, ENOSPC, EIO}) {
    for (int64_t k = 1; k <= calls; ++k) {
      CatalogFixture f;
      f.catalog = catalog;
      const Start start = Prepare(f, action);
      const auto entries = f.Entries();
      const int selected = f.Selected();
      const auto boxes = f.Boxes();
      f.messages.shown.clear();
      f.fs.ResetCounts();
      // A full disk also leaves a short write behind.
      f.fs.FailCall(Call::kAny, k, error, error == ENOSPC ? 7 : 0);

      Act(f, action);

      ASSERT_GE(static_cast<int64_t>(f.fs.log().size()), k);
      const auto failed = f.fs.log()[k - 1];
      SCOPED_TRACE(std::string("call ") + std::to_string(k) + ": " + CallName(failed.call) + " of " + failed.file +
                   ", error " + std::to_string(error));
      ASSERT_TRUE(f.fs.fault_fired());
      const auto told = ApplicationMessages(f);
      ASSERT_EQ(told.size(), 1u);
      EXPECT_THAT(told[0], HasSubstr("\"" + failed.file + "\""));
      EXPECT_THAT(told[0], HasSubstr(storage::SpanishErrorReason(error)));
      EXPECT_EQ(FilesHere(), std::vector<std::string>{f.DataFile()});

      if (told[0].rfind(catalogs::kUnsortedListing, 0) == 0) {
        EXPECT_EQ(f.DataBytes(), start.step_done);
        EXPECT_EQ(f.Entries(), NamesInFileOrder(catalog, start.step_done));
        EXPECT_EQ(f.Boxes(), action == Action::kVerLista ? boxes : std::vector<std::string>(boxes.size()));
      } else if (told[0].find(kStepDoneButNotListed) != std::string::npos) {
        EXPECT_EQ(f.DataBytes(), start.step_done);
        EXPECT_EQ(f.Entries(), start.entries_after_step);
        if (action == Action::kAltas || action == Action::kModificar) {
          EXPECT_EQ(f.Boxes(), std::vector<std::string>(boxes.size()));
        }
      } else {
        EXPECT_EQ(f.DataBytes(), start.before);
        EXPECT_EQ(f.Entries(), entries);
        // A record that could not be read is not shown as the selected one, so that
        // "Modificar" cannot write the boxes over it.
        EXPECT_EQ(f.Selected(), action == Action::kList1Click ? -1 : selected);
        EXPECT_EQ(f.Boxes(), boxes);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogs, Failures,
    testing::Values(FailureCase{Catalog::kClientes, Action::kVerLista, "Clientes_VerLista"},
                    FailureCase{Catalog::kClientes, Action::kList1Click, "Clientes_List1Click"},
                    FailureCase{Catalog::kClientes, Action::kAltas, "Clientes_Altas"},
                    FailureCase{Catalog::kClientes, Action::kModificar, "Clientes_Modificar"},
                    FailureCase{Catalog::kClientes, Action::kBajasYes, "Clientes_BajasYes"},
                    FailureCase{Catalog::kClientes, Action::kBajasNo, "Clientes_BajasNo"},
                    FailureCase{Catalog::kProductos, Action::kVerLista, "Productos_VerLista"},
                    FailureCase{Catalog::kProductos, Action::kList1Click, "Productos_List1Click"},
                    FailureCase{Catalog::kProductos, Action::kAltas, "Productos_Altas"},
                    FailureCase{Catalog::kProductos, Action::kModificar, "Productos_Modificar"},
                    FailureCase{Catalog::kProductos, Action::kBajasYes, "Productos_BajasYes"},
                    FailureCase{Catalog::kProductos, Action::kBajasNo, "Productos_BajasNo"},
                    FailureCase{Catalog::kProductos, Action::kStock, "Productos_Stock"},
                    FailureCase{Catalog::kProveedores, Action::kVerLista, "Proveedores_VerLista"},
                    FailureCase{Catalog::kProveedores, Action::kList1Click, "Proveedores_List1Click"},
                    FailureCase{Catalog::kProveedores, Action::kAltas, "Proveedores_Altas"},
                    FailureCase{Catalog::kProveedores, Action::kModificar, "Proveedores_Modificar"},
                    FailureCase{Catalog::kProveedores, Action::kBajasYes, "Proveedores_BajasYes"},
                    FailureCase{Catalog::kProveedores, Action::kBajasNo, "Proveedores_BajasNo"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace catalog_testing
