/*
 * Turns the facts of a failed file or server operation into Spanish text at two levels: a bare
 * clause that says why, and a full sentence built around it. The clauses written here carry no
 * full stop, because Message sets them after a colon or in parentheses and ends the sentence
 * itself. A storage status goes through WhatFailed and SystemReason. An Outcome is tested first
 * for cases with a sentence of their own, then for server failures, and what remains is worded
 * from its file status. ReachReason and Advice are written to be read one after the other. Nothing
 * here keeps state between calls.
 */
#include "messages/status_messages.h"

#include <cerrno>
#include <cstring>

#include "messages/catalog_texts.h"

namespace messages {

using storage::FileOperation;
using storage::Status;
using store::Outcome;
using store::ReasonKind;
using store::ServerStep;

std::string SystemReason(int error_code) {
  switch (error_code) {
    case EACCES:
    case EPERM:
      return "no tiene permiso para usar el archivo o la carpeta";
    case ENOSPC:
#ifdef EDQUOT  // no disk quotas in the C library of MinGW
    case EDQUOT:
#endif
      return "no queda espacio en el disco";
    case EFBIG:
      return "el archivo alcanzó el tamaño máximo permitido";
    case EIO:
      return "error de lectura o escritura en el disco";
    case EROFS:
      return "la carpeta es de solo lectura";
    case EISDIR:
      return "en su lugar hay una carpeta, no un archivo";
    case ENOTEMPTY:
      return "la carpeta no está vacía";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case ENOENT:
      return "el archivo no existe";
    case EEXIST:
      return "ya existe un archivo con ese nombre";
    case EMFILE:
    case ENFILE:
      return "hay demasiados archivos abiertos";
    case EBUSY:
    case ETXTBSY:
      return "el archivo está en uso";
    case ENAMETOOLONG:
      return "el nombre del archivo es demasiado largo";
    case EOVERFLOW:
      return "el archivo es demasiado grande";
    case EINVAL:
      return "el sistema rechazó la operación";
    case EBADMSG:
      return "el archivo está dañado";
    case EAGAIN:
      return "el archivo está bloqueado por otro programa";
    case ETIMEDOUT:
      return "no respondió a tiempo";
    case ENOLCK:
    case EOPNOTSUPP:
      return "el sistema de archivos no admite bloqueos";
    default:
      // Windows codes arrive shifted up by kWindowsErrorBase, so the base is taken off to show the
      // number Windows itself uses: base + 32 reads "error de Windows 32". Smaller codes belong to
      // the C library, and strerror adds its own words, which need not be Spanish.
      if (error_code >= storage::kWindowsErrorBase) {
        return "error de Windows " + std::to_string(error_code - storage::kWindowsErrorBase);
      }
      return "error del sistema " + std::to_string(error_code) + " (" + std::strerror(error_code) + ")";
  }
}

namespace {

using store::PasswordLookup;

// "10 segundos", "1 segundo".
std::string Seconds(int seconds) { return std::to_string(seconds) + (seconds == 1 ? " segundo" : " segundos"); }

// Libpq's or the server's own words, in parentheses after a Spanish text.
std::string WithWords(const std::string& text, const std::string& words) {
  // Without words the text stays as it is, so the user never sees an empty pair of parentheses.
  return words.empty() ? text : text + " (" + words + ")";
}

// What stood in the way of the password, as a Spanish clause.
std::string PasswordClause(const Outcome& status) {
  const PasswordLookup& lookup = status.password();
  const std::string file = "el archivo de contraseñas \"" + lookup.file + "\"";
  if (status.reason() == ReasonKind::kWrongPassword) {
    // A refused password with no file behind it is put down to PGPASSWORD; otherwise the file and
    // the line that gave it are both quoted, so that the user knows which entry to correct.
    if (lookup.file.empty()) return "el servidor no aceptó la contraseña que da la variable PGPASSWORD";
    return "el servidor no aceptó la contraseña que " + file + " da para \"" + lookup.line + "\"";
  }
  const std::string asks = "el servidor pide una contraseña y ";
  // Tested before the switch because the clauses below quote the file's name, which would show as
  // "" here.
  if (lookup.file.empty()) return asks + "no hay un archivo de contraseñas";
  switch (lookup.state) {
    case PasswordLookup::FileState::kMissing:
      return asks + "no existe " + file;
    case PasswordLookup::FileState::kNotAFile:
      return asks + file + " no es un archivo normal";
    case PasswordLookup::FileState::kTooOpen:
      return asks + file + " no se usa porque otros usuarios pueden leerlo o cambiarlo";
    case PasswordLookup::FileState::kUnreadable:
      return asks + "no se puede leer " + file;
    // Leaves the switch for the return below it. With no default, a compiler that warns about
    // unhandled enumerators can point out a state added later.
    case PasswordLookup::FileState::kNoLine:
      break;
  }
  return asks + file + " no tiene una línea para esta conexión";
}

// The Spanish reason of a failure to reach the server, without libpq's words.
std::string ReachReason(const Outcome& status) {
  switch (status.reason()) {
    case ReasonKind::kNoAnswer:
      return "el servidor no respondió en " + Seconds(status.waited_seconds());
    case ReasonKind::kNoConnection:
      return "el servidor no acepta conexiones";
    // Stands for both password reasons, and would word any other reason as a password problem too.
    // Callers must therefore come here only with the four reasons that Reason groups together,
    // which are also the ones that Advice answers.
    default:
      return PasswordClause(status);
  }
}

// What the user can do about a failure to reach the server; empty when there is nothing.
std::string Advice(const Outcome& status) {
  // A text returned here must end in a full stop: Message takes off the last character and puts
  // the stop back after libpq's words.
  switch (status.reason()) {
    case ReasonKind::kNoAnswer:
      return "Compruebe que el servidor y la red funcionan y vuelva a intentarlo: el programa se conectará de nuevo.";
    case ReasonKind::kNoConnection:
      return "Compruebe que el servidor está en marcha y que el nombre y el puerto del servidor son los correctos.";
    case ReasonKind::kNoPassword: {
#ifdef _WIN32
      const std::string mode;  // libpq does not look at the file's permissions on Windows
#else
      const std::string mode = ", y solo su dueño puede leerlo (permisos 0600)";
#endif
      if (status.password().file.empty()) {
        return "Escriba la contraseña en el archivo de contraseñas de PostgreSQL, en la línea \"" +
               status.password().line + ":\" seguida de la contraseña" + mode + ".";
      }
      // "Ese archivo" points back to the file that PasswordClause has just named, so this advice
      // makes sense only after that clause.
      return "Ese archivo debe tener la línea \"" + status.password().line + ":\" seguida de la contraseña" + mode +
             ".";
    }
    case ReasonKind::kWrongPassword:
      return status.password().file.empty() ? "Corrija esa contraseña." : "Corrija la contraseña de esa línea.";
    default:
      return std::string();
  }
}

}  // namespace

std::string Reason(const Status& status) { return status.ok() ? std::string() : SystemReason(status.error_code()); }

std::string Reason(const Outcome& status) {
  if (status.ok()) return std::string();
  switch (status.reason()) {
    case ReasonKind::kServerWords:
      return status.server_words().empty() ? "el servidor no dio la razón" : status.server_words();
    case ReasonKind::kNotConnected:
      return "no hay conexión con el servidor";
    case ReasonKind::kCatalogFull:
      return "\"" + status.file() + "\" ya tiene " + std::to_string(status.most_records()) + " registros";
    case ReasonKind::kSalesHeld:
      return "el servidor todavía tiene reservadas las ventas";
    // Passed on bare, since Message puts it in parentheses after its own explanation.
    case ReasonKind::kNotPrepared:
      return status.server_words();
    case ReasonKind::kNoAnswer:
    case ReasonKind::kNoConnection:
    case ReasonKind::kNoPassword:
    case ReasonKind::kWrongPassword:
      return WithWords(ReachReason(status), status.server_words());
    // The system's reasons leave the switch and are worded from the error code.
    case ReasonKind::kSystem:
      break;
  }
  return SystemReason(status.error_code());
}

namespace {

// What could not be done, up to the file's name.
const char* WhatFailed(FileOperation operation) {
  // Gives an infinitive and its object, to fit between "No se pudo " and the quoted name.
  switch (operation) {
    case FileOperation::kExists:
      return "comprobar el archivo";
    case FileOperation::kOpen:
      return "abrir el archivo";
    case FileOperation::kRead:
    case FileOperation::kLength:
      return "leer el archivo";
    case FileOperation::kWrite:
    case FileOperation::kTruncate:
      return "escribir el archivo";
    case FileOperation::kFlush:
      return "guardar en el disco el archivo";
    case FileOperation::kClose:
      return "cerrar el archivo";
    case FileOperation::kRename:
      return "reemplazar el archivo";
    case FileOperation::kRemove:
      return "eliminar el archivo";
    case FileOperation::kSyncFolder:
      return "asegurar en el disco el cambio del archivo";
    case FileOperation::kLock:
      return "reservar el archivo";
    case FileOperation::kMakeFolder:
      return "crear la carpeta";
    case FileOperation::kListFolder:
      return "leer la carpeta";
    case FileOperation::kRemoveFolder:
      return "eliminar la carpeta";
    case FileOperation::kNone:
      break;
  }
  return "usar el archivo";
}

// The same, on a data server, with its verb ("No se pudieron leer los datos").
const char* WhatFailedOnServer(ServerStep step) {
  // Unlike WhatFailed, this includes the verb, because it changes with its subject: "No se pudo
  // conectar" but "No se pudieron leer los datos".
  switch (step) {
    case ServerStep::kConnect:
      return "No se pudo conectar con el servidor de datos";
    case ServerStep::kUpdate:
      return "No se pudieron guardar los datos en el servidor";
    case ServerStep::kQuery:
      break;
  }
  return "No se pudieron leer los datos del servidor";
}

}  // namespace

std::string Message(const Status& status) {
  if (status.ok()) return std::string();
  // For example, kRename on "ventas.dat" with EACCES gives: No se pudo reemplazar el archivo
  // "ventas.dat": no tiene permiso para usar el archivo o la carpeta.
  return std::string("No se pudo ") + WhatFailed(status.operation()) + " \"" + status.file() + "\": " + Reason(status) +
         ".";
}

// The order of the tests matters: the particular cases come before the general server and file
// sentences, which would otherwise hide them. Success has no test of its own; the empty text can
// come only from the last return, when the file status is ok.
std::string Message(const Outcome& status) {
  if (status.catalog_full()) {
    // "clientes.dat" is the list of clients.
    const std::string catalog = status.file().substr(0, status.file().find('.'));
    return "La lista de " + catalog + " no puede mostrar más de " + std::to_string(status.most_records()) +
           " registros, y " + Reason(status) + ".";
  }
  if (status.conflict()) return std::string("Otro puesto cambió este registro o lo dio de baja. ") + kSeeTheListAgain;
  if (status.busy_elsewhere()) return "Otro puesto está guardando datos. Intente otra vez en un momento.";
  // Must come before the general server sentence, which would say that the data could not be saved
  // when that is just what nobody knows.
  if (status.outcome_unknown()) {
    return "Se perdió la conexión con el servidor de datos \"" + status.server() +
           "\" y no se sabe si el último cambio quedó guardado: " + Reason(status) + ".";
  }
  // The version found picks one of three texts. With a program at version 3, finding 4 asks for a
  // newer program at this desk, finding 2 asks the administrator to run the preparation again, and
  // 0 falls to the text for a database not yet prepared.
  if (status.not_prepared() && status.found_version() > status.program_version()) {
    return "La base de datos del servidor \"" + status.server() +
           "\" es de una versión más nueva del programa (tablas de la versión " +
           std::to_string(status.found_version()) + "; este puesto usa la " + std::to_string(status.program_version()) +
           "): instale en este puesto la versión del programa que usan los demás.";
  }
  if (status.not_prepared() && status.found_version() != 0) {
    return "La base de datos del servidor \"" + status.server() +
           "\" es de una versión anterior del programa (tablas de la versión " +
           std::to_string(status.found_version()) + "; este puesto usa la " + std::to_string(status.program_version()) +
           "): quien administra el servidor debe ejecutar \"quelvaro-datos preparar\" con esta versión del programa.";
  }
  if (status.not_prepared()) {
    return "La base de datos del servidor \"" + status.server() +
           "\" no está preparada para el programa: quien administra el servidor debe ejecutar "
           "\"quelvaro-datos preparar\" (" +
           Reason(status) + ").";
  }
  std::string advice = status.from_server() ? Advice(status) : std::string();
  if (!advice.empty()) {
    // The Spanish reason, what to do, and then libpq's words.
    advice.pop_back();  // its full stop goes after the words
    // Uses ReachReason and not Reason, which would already add libpq's words and so show them
    // twice. After a wait of 10 seconds it reads "el servidor no respondió en 10 segundos.
    // Compruebe que...", with the words in parentheses before the final stop.
    return std::string(WhatFailedOnServer(status.step())) + " \"" + status.server() + "\": " + ReachReason(status) +
           ". " + WithWords(advice, status.server_words()) + ".";
  }
  // Server failures without advice end here, and Reason brings whatever words the server gave.
  if (status.from_server()) {
    return std::string(WhatFailedOnServer(status.step())) + " \"" + status.server() + "\": " + Reason(status) + ".";
  }
  return Message(status.file_status());
}

}  // namespace messages
