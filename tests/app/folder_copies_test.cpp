// The program's copies of its folder, as start-up and the end run them: a start that
// owes a copy makes one beside the window and the end one more; a full disk at the end
// gives no copy and a message; the places' notice comes once a day; nothing at all for a
// folder whose copies are not the program's to make; and a restore that a stop left
// half done is finished before the folder's store is used.
#include "app/folder_copies.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "app/data_store.h"
#include "copies/copy_check.h"
#include "copies/copy_names.h"
#include "copies/copy_state.h"
#include "copies/restore.h"
#include "messages/copy_messages.h"
#include "store/file_store.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"
#include "support/scripted_message_box.h"

namespace app {
namespace {

using testing_support::Bytes;
using testing_support::FaultInjectingFileSystem;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::ScriptedMessageBox;
using testing_support::WriteBytes;

// The five data files that WriteData writes and the tests look for, in the folder and in its
// copies.
const char* const kFiles[] = {"clientes.dat", "productos.dat", "proveedores.dat", "ventas.dat", "detalleventas.dat"};

// Each file holds its own name and the mark, "ventas.dat uno" for example, so a comparison shows
// both a file copied under another's name and one from another moment.
void WriteData(const std::string& mark) {
  for (const char* name : kFiles) WriteBytes(name, Bytes(std::string(name) + " " + mark));
}

// Searches through the real file system, even for a test that injects faults, and keeps the whole
// copies. The status of the search is dropped, so a failed search shows only as fewer copies than
// expected.
std::vector<copies::FoundCopy> WholeCopies(const std::string& place = copies::kCopiesFolder) {
  std::vector<copies::FoundCopy> found;
  (void)copies::FindCopies(storage::RealFileSystem(), place, &found);
  std::erase_if(found, [](const copies::FoundCopy& c) { return !c.whole(); });
  return found;
}

TEST(FolderCopies, AStartThatOwesACopyMakesOneAndTheEndOneMore) {
  ScratchDir dir;
  WriteData("uno");
  ScriptedMessageBox messages;
  FolderCopies copies(storage::RealFileSystem(), true, messages);
  copies.AfterLoad();
  // AtClose gives back the number it was given; 7 cannot be mistaken for a default of 0. The
  // search for copies follows at once, so the start's copy and the end's must both be finished
  // when it returns.
  EXPECT_EQ(copies.AtClose(7), 7);
  const std::vector<copies::FoundCopy> made = WholeCopies();
  // An assertion that stops the test, since made[1] is read below.
  ASSERT_EQ(made.size(), 2u);
  for (const copies::FoundCopy& copy : made) {
    EXPECT_TRUE(copies::CheckCopy(storage::RealFileSystem(), copy).ok());
    // The data does not change between the two copies, so both must match the files as they are
    // now.
    for (const char* name : kFiles) EXPECT_EQ(ReadBytes(copy.folder + "/" + name), ReadBytes(name)) << name;
  }
  // The numbering goes on from the start's copy to the end's: the second one found has sequence 2.
  EXPECT_EQ(made[1].manifest.sequence, 2);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(FolderCopies, AFullDiskAtTheEndGivesNoCopyAndSaysSo) {
  ScratchDir dir;
  WriteData("uno");
  FaultInjectingFileSystem fs;
  // The fault lives in fs alone. The data was written before it existed, and the searches below
  // use the real file system, so they see what is really on the disk.
  fs.Arm({testing_support::FaultKind::kDiskFull, 1, ENOSPC});
  ScriptedMessageBox messages;
  FolderCopies copies(fs, true, messages);
  // AfterLoad is left out, so the copy at the end is the one tried. Its failure must not change
  // the number given back.
  EXPECT_EQ(copies.AtClose(0), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  // A find that gives 0 means the prompt begins with these words; the reason may stand anywhere
  // after them.
  EXPECT_EQ(messages.shown[0].prompt.find("No se pudo hacer la copia de seguridad de los datos"), 0u);
  EXPECT_NE(messages.shown[0].prompt.find("no queda espacio en el disco"), std::string::npos)
      << messages.shown[0].prompt;
  EXPECT_TRUE(WholeCopies().empty());
  // WholeCopies leaves out the copies that are not whole, so this second search, with its status
  // checked, is what shows that no partial copy was left behind.
  std::vector<copies::FoundCopy> any;
  ASSERT_TRUE(copies::FindCopies(storage::RealFileSystem(), copies::kCopiesFolder, &any).ok());
  EXPECT_TRUE(any.empty()) << "nothing left of the copy";
  for (const char* name : kFiles) EXPECT_EQ(ReadBytes(name), Bytes(std::string(name) + " uno"));
}

TEST(FolderCopies, TellOfAPlaceWithoutItsCopyOnceADay) {
  ScratchDir dir;
  WriteData("uno");
  // Names a place that does not exist in the scratch folder, so a copy sent there cannot arrive.
  WriteBytes(copies::kPlacesFile, Bytes("memoria-que-no-esta\n"));
  ScriptedMessageBox messages;
  {
    // Each run has its own block, so one FolderCopies is destroyed before the next is made, as in
    // separate starts of the program. The message box is shared, so its count adds up over the
    // three runs.
    FolderCopies copies(storage::RealFileSystem(), true, messages);
    copies.AfterLoad();
    (void)copies.AtClose(0);
  }
  EXPECT_TRUE(messages.shown.empty()) << "nothing is known of the place before a copy tried it";
  {
    // A new object: what it knows of the missing place has to come from what the first run left
    // behind.
    FolderCopies copies(storage::RealFileSystem(), true, messages);
    copies.AfterLoad();
    (void)copies.AtClose(0);
  }
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].prompt.find("\"memoria-que-no-esta\""), std::string::npos) << messages.shown[0].prompt;
  {
    FolderCopies copies(storage::RealFileSystem(), true, messages);
    copies.AfterLoad();
    (void)copies.AtClose(0);
  }
  // Still the one message from the second run; the third added none.
  EXPECT_EQ(messages.shown.size(), 1u) << "told once a day";
}

TEST(FolderCopies, DoNothingWhereTheCopiesAreNotTheProgramsToMake) {
  ScratchDir dir;
  WriteData("uno");
  ScriptedMessageBox messages;
  // The false is what marks the copies as not the program's to make.
  FolderCopies copies(storage::RealFileSystem(), false, messages);
  auto store = std::make_unique<store::FileStore>(storage::RealFileSystem());
  // The address is kept before the store is moved away, so the check can tell the same store from
  // a wrapper around it.
  store::Store* given = store.get();
  EXPECT_EQ(copies.Watch(std::move(store)).get(), given) << "the store as it was";
  copies.AfterLoad();
  EXPECT_EQ(copies.AtClose(3), 3);
  // Just the five data files: no copies folder and no state file may appear either.
  EXPECT_EQ(testing_support::FilesHere(), (std::vector<std::string>{"clientes.dat", "detalleventas.dat",
                                                                    "productos.dat", "proveedores.dat", "ventas.dat"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST(OpenDataStore, FinishesARestoreThatAStopLeftHalfDone) {
  ScratchDir dir;
  WriteData("antes");
  // Sets up a restore stopped halfway. clientes.dat, ventas.dat and detalleventas.dat have their
  // restored version waiting beside the old file, productos.dat is already replaced, and
  // proveedores.dat still has its old content.
  for (const char* name : {"clientes.dat", "ventas.dat"}) {
    WriteBytes(std::string(name) + copies::kRestoredSuffix, Bytes(std::string(name) + " copia"));
  }
  // The stop came after the first replacements.
  WriteBytes("productos.dat", Bytes("productos.dat copia"));
  // The note of what the copy holds. proveedores.dat is "ausente", so finishing the restore means
  // deleting it, not keeping the old one.
  WriteBytes(copies::kPendingRestore,
             Bytes("quelvaro restaurar 1\nclientes.dat presente\nproductos.dat presente\nproveedores.dat ausente\n"
                   "ventas.dat presente\ndetalleventas.dat presente\nfin\n"));
  WriteBytes(std::string("detalleventas.dat") + copies::kRestoredSuffix, Bytes("detalleventas.dat copia"));
  ScriptedMessageBox messages;
  bool folder_files = false;
  EXPECT_NE(OpenDataStore(storage::RealFileSystem(), messages, &folder_files), nullptr);
  EXPECT_TRUE(folder_files);
  EXPECT_EQ(messages.prompts(), std::vector<std::string>{messages::PendingRestoreFinishedText()});
  // Four files are left: proveedores.dat is gone, and so are the waiting versions and the note, so
  // the next start finds nothing to finish.
  EXPECT_EQ(testing_support::FilesHere(),
            (std::vector<std::string>{"clientes.dat", "detalleventas.dat", "productos.dat", "ventas.dat"}));
  // The content is the copy's whether a file was replaced before the stop, like productos.dat, or
  // now, like the other three.
  for (const char* name : {"clientes.dat", "productos.dat", "ventas.dat", "detalleventas.dat"}) {
    EXPECT_EQ(ReadBytes(name), Bytes(std::string(name) + " copia")) << name;
  }
}

TEST(OpenDataStore, GivesNoStoreWhileAHalfRestoreCannotBeFinished) {
  ScratchDir dir;
  WriteData("antes");
  // The note breaks off inside a word and has no "fin" line, so it cannot tell which files to
  // replace.
  WriteBytes(copies::kPendingRestore, Bytes("quelvaro restaurar 1\nclientes.dat pres"));  // no note of this program's
  ScriptedMessageBox messages;
  // No store at all, so the program cannot go on with data that may be half old and half restored.
  EXPECT_EQ(OpenDataStore(storage::RealFileSystem(), messages), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].prompt.find("Una restauración de una copia de los datos quedó a medias"), 0u)
      << messages.shown[0].prompt;
  // A note that cannot be read must leave the data as it was.
  EXPECT_EQ(ReadBytes("clientes.dat"), Bytes("clientes.dat antes"));
}

}  // namespace
}  // namespace app
