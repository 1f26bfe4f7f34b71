// The user's sentences for the failures that storage, the stores and the server report
// as facts: the Windows error codes that file calls give, each with the reason the user
// reads (the table is plain code, so it is checked on every system), and the sentence
// of each kind of failure, with its file or server and its reason.
#include "messages/status_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "storage/status.h"
#include "storage/windows_error.h"

namespace messages {
namespace {

using storage::ErrorCodeFromWindows;
using storage::FileOperation;
using store::PasswordLookup;

// One row of the Windows table: the code that goes in and the reason that must come out. It is a
// plain aggregate, so the rows below are written as brace pairs, and the order of the two fields
// is the order of each pair.
struct WindowsErrorCase {
  uint32_t windows_error;
  // Points at a string literal, which lives as long as the program, so the copies of the row that
  // gtest keeps stay valid.
  const char* reason;
};

// gtest finds this by the type of its argument, so it must stay in the same namespace as the
// struct. Without it a failed case would show the bytes of the struct, pointer included, instead
// of "Windows error 112".
void PrintTo(const WindowsErrorCase& c, std::ostream* out) { *out << "Windows error " << c.windows_error; }

// Holds nothing of its own: TEST_P needs a fixture class, and the base brings GetParam(), the row
// that the running test works on.
class WindowsErrorReason : public ::testing::TestWithParam<WindowsErrorCase> {};

// Joins two steps, the Windows code to the program's error code and that one to the words. Only
// the words are compared, so several codes may share a reason: 39, 112 and 1295 must all read "no
// queda espacio en el disco", whatever the code between is.
TEST_P(WindowsErrorReason, IsTheSpanishReasonOfItsKind) {
  EXPECT_EQ(SystemReason(ErrorCodeFromWindows(GetParam().windows_error)), GetParam().reason);
}

// The function at the end names each test after its code, so a failure reads
// "Codes/WindowsErrorReason.IsTheSpanishReasonOfItsKind/112". gtest demands that these names be
// unique within the suite, so a code can stand in the table only once. The last row is the
// fallback: a code with no reason of its own keeps its number in the text, 1234 giving "error de
// Windows 1234".
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsErrorReason,
    ::testing::Values(WindowsErrorCase{2, "el archivo no existe"},  // ERROR_FILE_NOT_FOUND
                      WindowsErrorCase{3, "el archivo no existe"},  // ERROR_PATH_NOT_FOUND
                      WindowsErrorCase{5, "no tiene permiso para usar el archivo o la carpeta"},
                      WindowsErrorCase{19, "la carpeta es de solo lectura"},                // ERROR_WRITE_PROTECT
                      WindowsErrorCase{32, "el archivo está en uso"},                       // ERROR_SHARING_VIOLATION
                      WindowsErrorCase{33, "el archivo está bloqueado por otro programa"},  // ERROR_LOCK_VIOLATION
                      WindowsErrorCase{39, "no queda espacio en el disco"},                 // ERROR_HANDLE_DISK_FULL
                      WindowsErrorCase{112, "no queda espacio en el disco"},                // ERROR_DISK_FULL
                      WindowsErrorCase{1295, "no queda espacio en el disco"},               // ERROR_DISK_QUOTA_EXCEEDED
                      WindowsErrorCase{183, "ya existe un archivo con ese nombre"},         // ERROR_ALREADY_EXISTS
                      WindowsErrorCase{206, "el nombre del archivo es demasiado largo"},
                      WindowsErrorCase{64, "error de lectura o escritura en el disco"},    // ERROR_NETNAME_DELETED
                      WindowsErrorCase{1392, "el archivo está dañado"},                    // ERROR_FILE_CORRUPT
                      WindowsErrorCase{145, "la carpeta no está vacía"},                   // ERROR_DIR_NOT_EMPTY
                      WindowsErrorCase{1167, "error de lectura o escritura en el disco"},  // ERROR_DEVICE_NOT_CONNECTED
                      WindowsErrorCase{1234, "error de Windows 1234"}),                    // none of the above
    [](const ::testing::TestParamInfo<WindowsErrorCase>& p) { return std::to_string(p.param.windows_error); });

// The table above checks the reason by itself; this checks it set in a whole sentence, from the
// Windows code through the status to Message.
TEST(WindowsError, NamesTheFileAndTheReasonInTheMessage) {
  // What IOError gives turns into a store::Outcome without a cast, so a file's failure and a
  // server's failure reach the user through the same Message.
  const store::Outcome status =
      storage::Status::IOError("productos.dat", FileOperation::kWrite, ErrorCodeFromWindows(112));
  // Three parts meet here: the words for kWrite, the file name in quotes, and the reason for 112
  // after the colon. The reason carries no full stop in the table above; the sentence adds it.
  EXPECT_EQ(Message(status), "No se pudo escribir el archivo \"productos.dat\": no queda espacio en el disco.");
}

// Each kind of failure, as the user reads it. A failure that takes its reason from an
// earlier one (a lost answer) reads that one's reason, whatever kind it was.
struct SentenceCase {
  // A label for whoever reads a failed test. It is printed and never compared, so rewording it
  // changes no check.
  const char* what;
  // Built while the table itself is initialized, before any test runs; the test only hands it to
  // Message.
  store::Outcome status;
  // A std::string and not a pointer, because some rows further down join a literal with text put
  // together at run time. It is empty for success, which has no sentence.
  std::string sentence;
};

// The suites on this fixture give no naming function, so gtest numbers their tests from 0. This
// label is what tells the reader which row failed, as in "a refused rename" rather than a bare
// index.
void PrintTo(const SentenceCase& c, std::ostream* out) { *out << c.what; }

// Shared by the three tables of sentences in this file. A further table needs only its rows and
// its own INSTANTIATE_TEST_SUITE_P line, with a prefix not used yet.
class FailureSentence : public ::testing::TestWithParam<SentenceCase> {};

// Compares the whole sentence, accents, quotes and full stop included, so any change of wording in
// Message must be made in the tables too.
TEST_P(FailureSentence, NamesWhatFailedWhereAndWhy) { EXPECT_EQ(Message(GetParam().status), GetParam().sentence); }

// The failure that the lost answers below are built on; its last words must come out again as
// their reason. It has to stay above the table: objects in one source file are initialized in the
// order they are written, and the rows read it while they are being built.
const store::Outcome kLost =
    store::Outcome::ServerError("srv", store::ServerStep::kUpdate, "08006", "server closed the connection");

// Where outcomes are nested, the outer one gives the start of the sentence and the innermost the
// reason. "A change not made after a lost answer" is a ServerError around an OutcomeUnknown around
// kLost: it starts with the words for kUpdate and ends with "server closed the connection",
// skipping the middle one's sentence. Empty server words become "el servidor no dio la razón",
// nested or not. BusyElsewhere reads differently in each place: alone it is a full sentence about
// another workstation, inside a lost answer it is "el archivo está bloqueado por otro programa".
const SentenceCase kSentences[] = {
    {"success", store::Outcome::OK(), ""},
    {"a folder in the file's place", storage::Status::IOError("clientes.dat", FileOperation::kOpen, EISDIR),
     "No se pudo abrir el archivo \"clientes.dat\": en su lugar hay una carpeta, no un archivo."},
    {"a refused rename", storage::Status::IOError("clientes.dat", FileOperation::kRename, EBUSY),
     "No se pudo reemplazar el archivo \"clientes.dat\": el archivo está en uso."},
    {"the server's words",
     store::Outcome::ServerError("srv", store::ServerStep::kQuery, "42P01", "no existe la relación"),
     "No se pudieron leer los datos del servidor \"srv\": no existe la relación."},
    {"no words from the server", store::Outcome::ServerError("srv", store::ServerStep::kConnect, "08001", ""),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor no dio la razón."},
    {"no connection to send on", store::Outcome::NotConnected("srv", store::ServerStep::kUpdate),
     "No se pudieron guardar los datos en el servidor \"srv\": no hay conexión con el servidor."},
    {"a catalog that its list cannot show one more of", store::Outcome::CatalogFull("proveedores.dat", 32767),
     "La lista de proveedores no puede mostrar más de 32767 registros, y \"proveedores.dat\" ya tiene 32767 "
     "registros."},
    {"a sale's outcome still unknown: the sales held",
     store::Outcome::OutcomeUnknown("srv", store::Outcome::SalesHeld("srv")),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: el "
     "servidor todavía tiene reservadas las ventas."},
    {"changed elsewhere", store::Outcome::ChangedElsewhere("srv"),
     "Otro puesto cambió este registro o lo dio de baja. Vea la lista otra vez."},
    {"busy elsewhere", store::Outcome::BusyElsewhere("srv"),
     "Otro puesto está guardando datos. Intente otra vez en un momento."},
    {"a lost answer", store::Outcome::OutcomeUnknown("srv", kLost),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: "
     "server closed the connection."},
    {"a lost answer with no connection",
     store::Outcome::OutcomeUnknown("srv", store::Outcome::NotConnected("srv", store::ServerStep::kUpdate)),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: "
     "no hay conexión con el servidor."},
    {"a lost answer, asked while busy", store::Outcome::OutcomeUnknown("srv", store::Outcome::BusyElsewhere("srv")),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: "
     "el archivo está bloqueado por otro programa."},
    {"a change not made after a lost answer",
     store::Outcome::ServerError("srv", store::ServerStep::kUpdate, "08006",
                                 store::Outcome::OutcomeUnknown("srv", kLost)),
     "No se pudieron guardar los datos en el servidor \"srv\": server closed the connection."},
    {"a change not made, no words",
     store::Outcome::ServerError(
         "srv", store::ServerStep::kUpdate, "08006",
         store::Outcome::OutcomeUnknown("srv",
                                        store::Outcome::ServerError("srv", store::ServerStep::kUpdate, "08006", ""))),
     "No se pudieron guardar los datos en el servidor \"srv\": el servidor no dio la razón."},
    {"a database never prepared",
     store::Outcome::NotPrepared("srv", store::ServerStep::kQuery, "relation \"archivos\" does not exist"),
     "La base de datos del servidor \"srv\" no está preparada para el programa: quien administra el "
     "servidor debe ejecutar \"quelvaro-datos preparar\" (relation \"archivos\" does not exist)."},
};

// The prefix keeps these tests apart from those of the other tables on the same fixture, which are
// numbered from 0 as well.
INSTANTIATE_TEST_SUITE_P(Kinds, FailureSentence, ::testing::ValuesIn(kSentences));

// Each operation on a file or a folder, failed: what could not be done, in words of its own.
store::Outcome Failed(FileOperation operation, const std::string& name = "ventas.dat") {
  // The error is always EIO, so every row that uses this ends in the same reason and only the
  // words for the operation differ. The default name suits operations on files; the rows about a
  // folder pass their own.
  return storage::Status::IOError(name, operation, EIO);
}

// Some operations share a sentence on purpose of the check: kLength reads like kRead, and
// kTruncate like kWrite. kNone gets the general "usar". kSyncFolder speaks of the file whose
// change was being secured, so it keeps the file's name, while the last three rows say "la
// carpeta". The coverage test below searches this same table, so a row taken out fails there.
const SentenceCase kOperationSentences[] = {
    {"no operation named", Failed(FileOperation::kNone),
     "No se pudo usar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"exists", Failed(FileOperation::kExists),
     "No se pudo comprobar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"open", Failed(FileOperation::kOpen),
     "No se pudo abrir el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"read", Failed(FileOperation::kRead),
     "No se pudo leer el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"write", Failed(FileOperation::kWrite),
     "No se pudo escribir el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"length", Failed(FileOperation::kLength),
     "No se pudo leer el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"flush", Failed(FileOperation::kFlush),
     "No se pudo guardar en el disco el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"truncate", Failed(FileOperation::kTruncate),
     "No se pudo escribir el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"close", Failed(FileOperation::kClose),
     "No se pudo cerrar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"rename", Failed(FileOperation::kRename),
     "No se pudo reemplazar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"remove", Failed(FileOperation::kRemove),
     "No se pudo eliminar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"sync folder", Failed(FileOperation::kSyncFolder),
     "No se pudo asegurar en el disco el cambio del archivo \"ventas.dat\": error de lectura o escritura en el "
     "disco."},
    {"lock", Failed(FileOperation::kLock),
     "No se pudo reservar el archivo \"ventas.dat\": error de lectura o escritura en el disco."},
    {"make folder", Failed(FileOperation::kMakeFolder, "copias"),
     "No se pudo crear la carpeta \"copias\": error de lectura o escritura en el disco."},
    {"list folder", Failed(FileOperation::kListFolder, "copias"),
     "No se pudo leer la carpeta \"copias\": error de lectura o escritura en el disco."},
    {"remove folder", Failed(FileOperation::kRemoveFolder, "copias"),
     "No se pudo eliminar la carpeta \"copias\": error de lectura o escritura en el disco."},
};

// Checks the wording of each row; whether there is a row for each operation is the next test's
// matter.
INSTANTIATE_TEST_SUITE_P(Operations, FailureSentence, ::testing::ValuesIn(kOperationSentences));

// The table above holds every operation on a file or a folder, so one added later cannot
// go without its sentence.
TEST(OperationSentences, CoverEveryOperationOnAFileOrAFolder) {
  // Walks the numeric values from kNone to kRemoveFolder, both included. An enumerator is looked
  // for when its value lies between those two, and a gap in the numbering would count as an
  // operation without a sentence.
  for (int k = static_cast<int>(FileOperation::kNone); k <= static_cast<int>(FileOperation::kRemoveFolder); ++k) {
    const auto operation = static_cast<FileOperation>(k);
    bool found = false;
    // The operation is read back from the outcome itself, through its file status, so the label in
    // the row plays no part and a mislabelled row cannot pass for another operation.
    for (const SentenceCase& c : kOperationSentences) found = found || c.status.file_status().operation() == operation;
    // EXPECT and not ASSERT, so one run lists all the operations that lack a row. The message
    // gives the enumerator's numeric value.
    EXPECT_TRUE(found) << "no sentence checked for operation " << k;
  }
}

// Reaching the server: one that does not answer, refuses, or wants a password that it
// does not get or does not take. The Spanish reason, what the user can do, and libpq's
// words last; a lost answer reads the same reason.
PasswordLookup Lookup(PasswordLookup::FileState state, const std::string& file = "/home/ana/.pgpass") {
  // The last field is a password file's line without its password: host, port, database and user,
  // joined by colons. The sentences quote it, so its text must match theirs. An empty file name
  // stands for a password that did not come from a file.
  return PasswordLookup{file, state, "127.0.0.1:5432:quelvaro:recepcion1"};
}

// Used on both sides of the check: handed to NoPassword as libpq's words, and joined into the end
// of the expected text, where it must appear unchanged between parentheses.
const char* kNoPasswordWords =
    "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password supplied";
// Only handed in; the two rows that use it spell the words out again in the expected sentence, so
// a change here must be repeated there.
const char* kRefusedWords =
    "connection to server at \"127.0.0.1\", port 5432 failed: password authentication failed for user \"recepcion1\"";

// What the user must put in the file, and libpq's words after it. Windows' libpq does not
// look at the file's permissions.
const std::string kMissingLine =
    std::string("Ese archivo debe tener la línea \"127.0.0.1:5432:quelvaro:recepcion1:\" seguida de la contraseña") +
#ifdef _WIN32
    "" +
#else
    ", y solo su dueño puede leerlo (permisos 0600)" +
#endif
    " (" + kNoPasswordWords + ").";

// Must stay below the text about the missing line, which is built at run time and copied into five
// rows; those rows differ only in the clause for the state of the file. The seconds choose the
// word: 1 gives "1 segundo", 5 gives "5 segundos". Inside a lost answer the advice to the user is
// dropped, but libpq's words stay, as the refused connection shows. The two wrong passwords have
// the same state and differ in the file name: with a name the sentence points to the file's line,
// with an empty one to PGPASSWORD.
const SentenceCase kReachSentences[] = {
    {"no answer to a connection", store::Outcome::NoAnswer("srv", store::ServerStep::kConnect, 5),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor no respondió en 5 segundos. Compruebe que el "
     "servidor y la red funcionan y vuelva a intentarlo: el programa se conectará de nuevo."},
    {"no answer to a read", store::Outcome::NoAnswer("srv", store::ServerStep::kQuery, 10),
     "No se pudieron leer los datos del servidor \"srv\": el servidor no respondió en 10 segundos. Compruebe que el "
     "servidor y la red funcionan y vuelva a intentarlo: el programa se conectará de nuevo."},
    {"no answer to a change, in one second", store::Outcome::NoAnswer("srv", store::ServerStep::kUpdate, 1),
     "No se pudieron guardar los datos en el servidor \"srv\": el servidor no respondió en 1 segundo. Compruebe que "
     "el servidor y la red funcionan y vuelva a intentarlo: el programa se conectará de nuevo."},
    {"a lost answer, then no answer",
     store::Outcome::OutcomeUnknown("srv", store::Outcome::NoAnswer("srv", store::ServerStep::kUpdate, 10)),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: el "
     "servidor no respondió en 10 segundos."},
    {"refused",
     store::Outcome::NoConnection("srv", "connection to server at \"127.0.0.1\", port 5433 failed: Connection refused"),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor no acepta conexiones. Compruebe que el "
     "servidor está en marcha y que el nombre y el puerto del servidor son los correctos (connection to server at "
     "\"127.0.0.1\", port 5433 failed: Connection refused)."},
    {"a lost answer, then refused",
     store::Outcome::OutcomeUnknown("srv",
                                    store::Outcome::NoConnection("srv", "could not connect: Connection refused")),
     "Se perdió la conexión con el servidor de datos \"srv\" y no se sabe si el último cambio quedó guardado: el "
     "servidor no acepta conexiones (could not connect: Connection refused)."},
    {"no password file",
     store::Outcome::NoPassword("srv", Lookup(PasswordLookup::FileState::kMissing), kNoPasswordWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor pide una contraseña y no existe el archivo "
     "de contraseñas \"/home/ana/.pgpass\". " +
         kMissingLine},
    {"a password file that others may read",
     store::Outcome::NoPassword("srv", Lookup(PasswordLookup::FileState::kTooOpen), kNoPasswordWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor pide una contraseña y el archivo de "
     "contraseñas \"/home/ana/.pgpass\" no se usa porque otros usuarios pueden leerlo o cambiarlo. " +
         kMissingLine},
    {"an unreadable password file",
     store::Outcome::NoPassword("srv", Lookup(PasswordLookup::FileState::kUnreadable), kNoPasswordWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor pide una contraseña y no se puede leer el "
     "archivo de contraseñas \"/home/ana/.pgpass\". " +
         kMissingLine},
    {"a folder as the password file",
     store::Outcome::NoPassword("srv", Lookup(PasswordLookup::FileState::kNotAFile), kNoPasswordWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor pide una contraseña y el archivo de "
     "contraseñas \"/home/ana/.pgpass\" no es un archivo normal. " +
         kMissingLine},
    {"a password file without the line",
     store::Outcome::NoPassword("srv", Lookup(PasswordLookup::FileState::kNoLine), kNoPasswordWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor pide una contraseña y el archivo de "
     "contraseñas \"/home/ana/.pgpass\" no tiene una línea para esta conexión. " +
         kMissingLine},
    {"a wrong password in the file",
     store::Outcome::WrongPassword("srv", Lookup(PasswordLookup::FileState::kNoLine), kRefusedWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor no aceptó la contraseña que el archivo de "
     "contraseñas \"/home/ana/.pgpass\" da para \"127.0.0.1:5432:quelvaro:recepcion1\". Corrija la contraseña de "
     "esa línea (connection to server at \"127.0.0.1\", port 5432 failed: password authentication failed for user "
     "\"recepcion1\")."},
    {"a wrong password in PGPASSWORD",
     store::Outcome::WrongPassword("srv", Lookup(PasswordLookup::FileState::kNoLine, ""), kRefusedWords),
     "No se pudo conectar con el servidor de datos \"srv\": el servidor no aceptó la contraseña que da la variable "
     "PGPASSWORD. Corrija esa contraseña (connection to server at \"127.0.0.1\", port 5432 failed: password "
     "authentication failed for user \"recepcion1\")."},
};

// Runs these rows through the same comparison as the other tables. No server or password file is
// needed, since each outcome is made by hand.
INSTANTIATE_TEST_SUITE_P(Reach, FailureSentence, ::testing::ValuesIn(kReachSentences));

}  // namespace
}  // namespace messages
