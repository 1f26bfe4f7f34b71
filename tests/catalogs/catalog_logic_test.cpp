// The catalog window's logic on a server, with controls of no window system: a change
// that is saved is never told as maybe lost when only the listing after it fails (a
// proxy loses the answer to the listing's COMMIT, support/commit_cutting_proxy.h), and
// a deletion that cannot even read its record says that it was not done, in the
// server's words.

#include <gtest/gtest.h>

#include <vector>

#include "catalogs/catalog_settings.h"
#include "catalogs/catalog_window.h"
#include "server/schema.h"
#include "server/server_store.h"
#include "support/commit_cutting_proxy.h"
#include "support/fake_controls.h"
#include "support/in_memory_file_system.h"
#include "support/pg_session.h"
#include "support/record_builder.h"
#include "support/scripted_message_box.h"
#include "support/server_files.h"

namespace catalogs {
namespace {

using testing_support::CommitCuttingProxy;
using testing_support::Join;
using Commit = CommitCuttingProxy::Commit;

std::vector<uint8_t> Client(const std::string& surname) {
  return testing_support::Record(storage::ClienteLayout(), {"1", "Ana", surname, "Gato"});
}

class ClientsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasFatalFailure()) return;
    testing_support::Import(db_, {{"clientes.dat", Join({Client("Bravo"), Client("Delta")})}});
    ASSERT_FALSE(proxy_.dir().empty());
    window_.Form_Load();
    ASSERT_EQ(messages_.prompts(), std::vector<std::string>{});
  }
  void Type(const std::string& surname) {
    const std::vector<std::string> fields = {"1", "Ana", surname, "Gato", "", ""};
    for (size_t i = 0; i < fields.size(); ++i) boxes_[i].SetText(fields[i]);
  }
  std::vector<uint8_t> Clients() { return testing_support::Exported(db_).at("clientes.dat"); }

  testing_support::TestDatabase db_;
  CommitCuttingProxy proxy_{db_};
  testing_support::InMemoryFileSystem folder_;
  server::ServerStore store_{proxy_.SettingsFor(db_), folder_};
  testing_support::FakeListBox list_;
  std::vector<testing_support::FakeTextBox> boxes_ =
      std::vector<testing_support::FakeTextBox>(storage::ClienteLayout().fields.size());
  testing_support::ScriptedMessageBox messages_;
  CatalogControls controls_ = [this] {
    CatalogControls c{&list_, {}, &messages_};
    for (auto& box : boxes_) c.Text1.push_back(&box);
    return c;
  }();
  CatalogWindow window_{ClientesSettings(), controls_, store_};
};

// The record is saved; the listing after it, which puts it in its place, loses the
// answer to its COMMIT: the user is told that the list could not be shown, and nothing
// that calls the saved record into doubt.
struct SavedCase {
  const char* what;
  const char* lead;
  bool modifies;
  Commit commit;
};

class SavedThenListingLost : public ClientsOnServer, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedThenListingLost, SaysOnlyThatTheListCouldNotBeShown) {
  const SavedCase& c = GetParam();
  if (c.modifies) {
    list_.SetSelectedIndex(1);
    window_.List1_Click();
  }
  Type("Alfa");
  proxy_.CutAtNextCommitAfter("WITH turno", c.commit);
  if (c.modifies) {
    window_.cmdModificar_Click();
  } else {
    window_.cmdAltas_Click();
  }
  ASSERT_TRUE(proxy_.cut()) << "the listing's COMMIT never came";
  const std::vector<std::string> told = messages_.prompts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind(
                std::string(c.lead) + " No se pudieron leer los datos del servidor \"" + store_.server() + "\": ", 0),
            0u)
      << told[0];
  EXPECT_EQ(told[0].find("no se sabe"), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find("Vea la lista otra vez"), std::string::npos) << told[0];
  // Saved, in its place or not, as the listing's COMMIT went.
  const std::vector<uint8_t> saved =
      c.modifies ? Join({Client("Bravo"), Client("Alfa")}) : Join({Client("Bravo"), Client("Delta"), Client("Alfa")});
  const std::vector<uint8_t> sorted =
      c.modifies ? Join({Client("Alfa"), Client("Bravo")}) : Join({Client("Alfa"), Client("Bravo"), Client("Delta")});
  EXPECT_EQ(Clients(), c.commit == Commit::kReachesServer ? sorted : saved);
}

const SavedCase kSavedCases[] = {
    {"added, the order committed", "El registro se dio de alta, pero no se pudo actualizar la lista.", false,
     Commit::kReachesServer},
    {"added, the order not committed", "El registro se dio de alta, pero no se pudo actualizar la lista.", false,
     Commit::kLost},
    {"changed, the order committed", "El registro se modificó, pero no se pudo actualizar la lista.", true,
     Commit::kReachesServer},
    {"changed, the order not committed", "El registro se modificó, pero no se pudo actualizar la lista.", true,
     Commit::kLost},
};

INSTANTIATE_TEST_SUITE_P(Cases, SavedThenListingLost, ::testing::ValuesIn(kSavedCases),
                         [](const ::testing::TestParamInfo<SavedCase>& p) {
                           std::string name = p.param.what;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The record to delete cannot be read on the server: the deletion is not done, and
// says so with the server's own words (not the words of a folder's rewritten file).
TEST_F(ClientsOnServer, ADeletionWhoseRecordCannotBeReadSaysWhatFailed) {
  list_.SetSelectedIndex(0);
  testing_support::PgSession owner(db_.owner_conninfo());
  ASSERT_TRUE(owner.Exec(std::string("REVOKE SELECT ON clientes FROM ") + server::kDeskRole)) << owner.error();
  window_.cmdBajas_Click();
  ASSERT_TRUE(owner.Exec(std::string("GRANT SELECT ON clientes TO ") + server::kDeskRole)) << owner.error();
  EXPECT_EQ(messages_.prompts(),
            std::vector<std::string>{"No se pudo dar de baja el registro. No se pudieron leer los "
                                     "datos del servidor \"" +
                                     store_.server() + "\": permission denied for table clientes."});
  EXPECT_EQ(Clients(), Join({Client("Bravo"), Client("Delta")}));
}

}  // namespace
}  // namespace catalogs
