#include "messages/server_messages.h"

#include "server/schema.h"

namespace messages {

std::string SettingsRefusalText(const server::ServerChoice& choice) {
  const std::string file = server::kSettingsFile;
  switch (choice.refusal) {
    case server::SettingsRefusal::kUnusable:
      return "El archivo \"" + file + "\" no es una conexión con un servidor de datos que se pueda usar: " +
             choice.refusal_words + ".";
    case server::SettingsRefusal::kPassword:
      return "El archivo \"" + file +
             "\" contiene una contraseña, y no debe guardarla: puede estar en una carpeta que otros leen. "
             "Quite la contraseña de ese archivo y póngala en el archivo de contraseñas de PostgreSQL "
             "(en Linux \"~/.pgpass\"; en Windows \"%APPDATA%\\postgresql\\pgpass.conf\") o en el archivo "
             "que indique la variable PGPASSFILE.";
    case server::SettingsRefusal::kNone:
      break;
  }
  return std::string();
}

std::string RefusalText(const server::Refusal& refusal) {
  using Why = server::Refusal::Why;
  switch (refusal.why) {
    case Why::kDatabaseHasTables:
      return "La base de datos no está vacía: ya tiene tablas que no son las del programa. \"preparar\" crea las "
             "tablas en una base de datos nueva, o pone al día las de una versión anterior del programa.";
    case Why::kRolesMissing:
      return "En el servidor no existen los roles " + refusal.file +
             ", a los que se dan los permisos de los puestos y de los informes: créelos (CREATE ROLE ... NOLOGIN) "
             "y ejecute \"quelvaro-datos preparar\" otra vez. No se cambió nada.";
    case Why::kNewerSchema:
      return "La base de datos es de una versión más nueva del programa (tablas de la versión " +
             std::to_string(refusal.version) + "): use \"quelvaro-datos\" de esa versión. No se cambió nada.";
    case Why::kOthersMayCreate:
      return "Cualquier usuario del servidor puede crear tablas en el esquema \"" + refusal.file +
             "\" de la base de datos, también los puestos: quítele ese permiso (REVOKE CREATE ON SCHEMA " + refusal.file +
             " FROM PUBLIC, como administrador del servidor) y ejecute \"quelvaro-datos preparar\" otra vez. No se "
             "cambió nada.";
    case Why::kNoTables:
      return "La base de datos no tiene las tablas del programa: prepárela primero con "
             "\"quelvaro-datos preparar\".";
    case Why::kDatabaseHasData:
      return "La base de datos ya tiene datos: solo se importa en una base de datos preparada y vacía.";
    case Why::kSaleHalfDone:
      return "La carpeta tiene el diario de una venta a medias (\"" + refusal.file +
             "\"): abra el programa en esa carpeta una vez, para que deshaga esa venta, y ciérrelo antes de "
             "importar.";
    case Why::kNotWholeRecords:
      return "El archivo \"" + refusal.file + "\" no tiene un número entero de registros (" +
             std::to_string(refusal.bytes) + " bytes, registros de " + std::to_string(refusal.record_length) +
             "): no se importa nada.";
    case Why::kTooManyRecords:
      return "El archivo \"" + refusal.file + "\" tiene más de " + std::to_string(refusal.most_records) +
             " registros: no se importa nada.";
    case Why::kFolderHasData:
      return "La carpeta ya tiene datos (\"" + refusal.file + "\"): exporte a una carpeta vacía.";
    case Why::kNone:
      break;
  }
  return std::string();
}

std::string PreparedText(const server::Preparation& preparation, const std::string& server) {
  const std::string rights = "se dieron los permisos a " + std::string(server::kDeskRole) + " y " +
                             server::kReportsRole + ".";
  switch (preparation.done) {
    case server::Prepared::kMade:
      return "Se crearon las tablas y vistas en el servidor \"" + server + "\" y " + rights;
    case server::Prepared::kUpgraded:
      return "Se pusieron al día las tablas del servidor \"" + server + "\" (de la versión " +
             std::to_string(preparation.from) + " a la " + std::to_string(server::kSchemaVersion) + ") y " + rights;
    case server::Prepared::kGrantedAgain:
      break;
  }
  return "Las tablas del servidor \"" + server + "\" ya estaban preparadas: " + rights;
}

}  // namespace messages
