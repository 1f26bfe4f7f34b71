// What the user is told of the data folder: a damaged journal set aside, and a folder
// that another program holds or that cannot be guarded.
#include "messages/folder_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "storage/folder_guard.h"

namespace messages {
namespace {

using storage::FileOperation;
using storage::HolderNote;
using storage::Status;

const HolderNote kOther{"mostrador-2", "luis", 77, 1766300000};

TEST(FolderGuardMessages, NameTheComputerSinceWhenAndTheFolder) {
  const std::string in_use = InUseMessage(kOther, "/home/ana/Quelvaro");
  EXPECT_NE(in_use.find("ya están abiertos en otro programa"), std::string::npos) << in_use;
  EXPECT_NE(in_use.find("\"mostrador-2\""), std::string::npos) << in_use;
  EXPECT_NE(in_use.find("desde el " + SinceText(kOther.since)), std::string::npos) << in_use;
  EXPECT_NE(in_use.find("/home/ana/Quelvaro"), std::string::npos) << in_use;
  // Without a note there is no computer or time to name, but the rest stands.
  const std::string unknown = InUseMessage({}, "/datos");
  EXPECT_EQ(unknown.find("equipo"), std::string::npos) << unknown;
  EXPECT_EQ(unknown.find("desde"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("/datos"), std::string::npos) << unknown;

  const std::string unguarded =
      UnguardedMessage(Status::IOError(storage::kLockFileName, FileOperation::kLock, ENOLCK), "/mnt/compartida");
  EXPECT_NE(unguarded.find("\"/mnt/compartida\""), std::string::npos) << unguarded;
  EXPECT_NE(unguarded.find("el sistema de archivos no admite bloqueos"), std::string::npos) << unguarded;
}

TEST(JournalMessages, NameTheJournalAndWhereItWasSetAside) {
  const std::string message = SetAsideMessage("ventas.jnl", "ventas.jnl.danado-2");
  EXPECT_NE(message.find("(\"ventas.jnl\")"), std::string::npos) << message;
  EXPECT_NE(message.find("\"ventas.jnl.danado-2\""), std::string::npos) << message;
  EXPECT_NE(message.find("la última venta"), std::string::npos) << message;
}

}  // namespace
}  // namespace messages
