/*
 * Explains in Spanish why the server mode refused something, and what a preparation or an import
 * did. SettingsRefusalText covers the settings file and hands a found password to PasswordText;
 * RefusalText covers preparing, importing and exporting. Each turns an enum value into one text,
 * with the details taken from the same object. Damaged journals and half-done sales are worded
 * through SetAsideMessage, NotSetAsideMessage and FailureText, so that they read alike elsewhere
 * in the program.
 */
#include "messages/server_messages.h"

#include "messages/folder_messages.h"
#include "messages/show_failure.h"
#include "server/schema.h"
#include "store/file_sale.h"

namespace messages {

namespace {

// A password found where it must not be, and where it belongs instead.
std::string PasswordText(const server::FoundPassword& found) {
  const std::string file = server::kSettingsFile;
  // In PostgreSQL's client library, sslpassword unlocks the desk's certificate key and is not the
  // login password. It therefore needs its own name here and its own advice below.
  const bool passphrase = found.keyword == "sslpassword";
  const std::string what =
      passphrase ? "la contraseña de la clave del certificado del puesto (sslpassword)" : "una contraseña";
  std::string text;
  // The place decides only the first half of the text, which says where the password was found;
  // what to do about it depends on `passphrase` alone.
  switch (found.place) {
    case server::FoundPassword::Place::kConnection:
      text = "El archivo \"" + file + "\" contiene " + what +
             ", y no debe guardarla: puede estar en una carpeta que otros leen.";
      break;
    case server::FoundPassword::Place::kComment:
      text = "El archivo \"" + file + "\" contiene " + what +
             " en un comentario, y no debe guardarla, ni siquiera en un comentario: puede estar en una carpeta "
             "que otros leen.";
      break;
    // Here the password lies in the service file, not in the settings file, so both are named,
    // with the section to look in.
    case server::FoundPassword::Place::kService:
      text = "La sección \"[" + found.service + "]\" del archivo de servicios de PostgreSQL \"" + found.service_file +
             "\", que nombra el archivo \"" + file + "\", contiene " + what + ", y no debe guardarla.";
      break;
  }
  // This returns early because PostgreSQL's password file holds login passwords, not key
  // passphrases: the advice below would not help with this one.
  if (passphrase) {
    return text +
           " Quite esa contraseña del archivo: la clave del certificado (sslkey) se guarda sin contraseña, en un "
           "archivo que solo pueda leer el usuario del puesto.";
  }
  return text +
         " Quite la contraseña de ese archivo y póngala en el archivo de contraseñas de PostgreSQL "
         "(en Linux \"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en el archivo "
         "que indique la variable PGPASSFILE.";
}

}  // namespace

std::string SettingsRefusalText(const server::ServerChoice& choice) {
  const std::string file = server::kSettingsFile;
  // There is no default label, so a compiler's -Wswitch can point out a refusal added later
  // without a text. kNone leaves the switch and gives the empty string.
  switch (choice.refusal) {
    case server::SettingsRefusal::kNoServer:
      return "El archivo \"" + file +
             "\" no nombra ningún servidor de datos: está vacío, o no tiene más que comentarios. Escriba en él "
             "la conexión con el servidor de la clínica (la máquina, la base de datos y el usuario de este puesto), "
             "por ejemplo \"host=servidor.clinica.local dbname=quelvaro user=recepcion1\".";
    case server::SettingsRefusal::kUnusable:
      // `refusal_words` stands between a colon and a full stop added here, so it should be a
      // phrase without its own full stop.
      return "El archivo \"" + file +
             "\" no es una conexión con un servidor de datos que se pueda usar: " + choice.refusal_words + ".";
    case server::SettingsRefusal::kPassword:
      return PasswordText(choice.password);
    case server::SettingsRefusal::kNone:
      break;
  }
  return std::string();
}

// Which fields of `refusal` are read depends on `why`, and `file` does not always hold a file
// name: some cases use it for roles or a schema. The code that fills a refusal has to match the
// case read here.
std::string RefusalText(const server::Refusal& refusal) {
  using Why = server::Refusal::Why;
  switch (refusal.why) {
    case Why::kDatabaseHasTables:
      return "La base de datos no está vacía: ya tiene tablas que no son las del programa. \"preparar\" crea las "
             "tablas en una base de datos nueva, o pone al día las de una versión anterior del programa.";
    // `file` carries the names of the missing roles here, put into the sentence without quotes.
    case Why::kRolesMissing:
      return "En el servidor no existen los roles " + refusal.file +
             ", a los que se dan los permisos de los puestos y de los informes: créelos (CREATE ROLE ... NOLOGIN) "
             "y ejecute \"quelvaro-datos preparar\" otra vez. No se cambió nada.";
    case Why::kNewerSchema:
      return "La base de datos es de una versión más nueva del programa (tablas de la versión " +
             std::to_string(refusal.version) + "): use \"quelvaro-datos\" de esa versión. No se cambió nada.";
    // `file` is the schema's name here, used twice: quoted in the sentence and bare inside the
    // REVOKE command. In PostgreSQL, PUBLIC means every role, which is why the desks are mentioned
    // too.
    case Why::kOthersMayCreate:
      return "Cualquier usuario del servidor puede crear tablas en el esquema \"" + refusal.file +
             "\" de la base de datos, también los puestos: quítele ese permiso (REVOKE CREATE ON SCHEMA " +
             refusal.file +
             " FROM PUBLIC, como administrador del servidor) y ejecute \"quelvaro-datos preparar\" otra vez. No se "
             "cambió nada.";
    case Why::kNoTables:
      return "La base de datos no tiene las tablas del programa: prepárela primero con "
             "\"quelvaro-datos preparar\".";
    case Why::kDatabaseHasData:
      return "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía.";
    case Why::kBusy:
      return "Un puesto, u otra importación, está guardando datos en la base de datos en este momento: no se "
             "importó nada. Cierre el programa en los puestos que usan esta base de datos y vuelva a intentarlo.";
    case Why::kJournalDamaged:
      // A journal that was renamed gets its new name told and the user may import again after
      // checking the sale. One that was not renamed needs `cause` as well, to say what prevented
      // it.
      if (refusal.recovery.set_aside) {
        return SetAsideMessage(refusal.file, refusal.recovery.set_aside_as) +
               " No se importó nada: revise esa venta en la carpeta y vuelva a importar.";
      }
      return NotSetAsideMessage(refusal.file, refusal.recovery.set_aside_as, refusal.cause) + " No se importó nada.";
    // `rolled_back` separates two failures: the sale was undone but that could not be noted on
    // disk, or it could not be undone. FailureText puts the cause between this lead and the
    // closing words.
    case Why::kSaleNotUndone:
      return FailureText(
          refusal.recovery.rolled_back
              ? "La carpeta tenía una venta a medias (\"" + refusal.file +
                    "\"), que se deshizo, pero no se pudo dejar constancia de ello en el disco."
              : "La carpeta tiene una venta a medias (\"" + refusal.file + "\") que no se pudo deshacer.",
          refusal.cause, "No se importó nada.");
    // A file of 1050 bytes with records of 100 leaves 50 over, and the text shows both numbers so
    // that the user can see the mismatch.
    case Why::kNotWholeRecords:
      return "El archivo \"" + refusal.file + "\" no tiene un número entero de registros (" +
             std::to_string(refusal.bytes) + " bytes, registros de " + std::to_string(refusal.record_length) +
             "): no se importa nada.";
    // `most_records` is the limit, not the number found, hence "más de".
    case Why::kTooManyRecords:
      return "El archivo \"" + refusal.file + "\" tiene más de " + std::to_string(refusal.most_records) +
             " registros: no se importa nada.";
    case Why::kFolderHasData:
      return "La carpeta ya tiene datos (\"" + refusal.file + "\"): exporte a una carpeta vacía.";
    case Why::kUnfinishedExport:
      return "La carpeta tiene un archivo que dejó una exportación que no terminó, o que otro puso con ese nombre (\"" +
             refusal.file + "\"): no se exportó nada. Bórrelo, o exporte a otra carpeta vacía.";
    case Why::kNone:
      break;
  }
  return std::string();
}

std::string SaleUndoneText() {
  return std::string("La carpeta tenía una venta a medias (\"") + store::kJournalFile +
         "\"): se deshizo antes de importar, como la deshace el programa al abrirse en la carpeta. Revise si hay que "
         "hacer esa venta de nuevo.";
}

std::string PreparedText(const server::Preparation& preparation, const std::string& server) {
  // The shared ending of all three results, since each of them tells of the rights given. It
  // starts in lower case because it follows "y" or a colon.
  const std::string rights =
      "se dieron los permisos a " + std::string(server::kDeskRole) + " y " + server::kReportsRole + ".";
  switch (preparation.done) {
    case server::Prepared::kMade:
      return "Se crearon las tablas y vistas en el servidor \"" + server + "\" y " + rights;
    // `from` is the version the tables had before; the version reached is the program's own
    // kSchemaVersion.
    case server::Prepared::kUpgraded:
      return "Se pusieron al día las tablas del servidor \"" + server + "\" (de la versión " +
             std::to_string(preparation.from) + " a la " + std::to_string(server::kSchemaVersion) + ") y " + rights;
    // Leaves the switch for the sentence after it, so the function has a text to return for any
    // value of `done`.
    case server::Prepared::kGrantedAgain:
      break;
  }
  return "Las tablas del servidor \"" + server + "\" ya estaban preparadas: " + rights;
}

}  // namespace messages
