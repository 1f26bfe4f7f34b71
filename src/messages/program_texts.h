#pragma once
// The texts of the program itself, outside its windows: its start without a display, its
// fonts, the PDF's save dialog; and those of `quelvaro-datos` (src/data_tool/) on its
// console. Each written once.

#include <cstdint>
#include <string>

namespace messages {

// On standard error, when the program is started without a display.
inline constexpr const char* kNoDisplay =
    "No hay pantalla gráfica (DISPLAY está vacío): abra el programa desde el escritorio, o sin pantalla con "
    "xvfb-run -a quelvaro.\n";

// None of the windows' fonts (`families`, joined by ", ") could be loaded.
inline std::string MissingFontsText(const std::string& families) {
  return "No se pudo cargar ninguna de las fuentes de las ventanas (" + families +
         "). Las ventanas usan la fuente del sistema y algunos textos pueden verse cortados.";
}

// The dialog that saves a printed page as a PDF.
inline constexpr const char* kSavePdfTitle = "Guardar PDF";
inline constexpr const char* kPdfFilter = "Documentos PDF (*.pdf)";

// quelvaro-datos: what goes before each complaint, and its usage.
inline constexpr const char* kDataToolLead = "quelvaro-datos: ";
inline constexpr const char* kDataToolUsage =
    "uso:\n"
    "  quelvaro-datos preparar           crea las tablas y vistas en una base de datos vacía, o pone al día\n"
    "                                    las de una versión anterior, y da otra vez los permisos\n"
    "  quelvaro-datos importar CARPETA   trae los cinco archivos de datos de CARPETA al servidor\n"
    "  quelvaro-datos exportar CARPETA   escribe los cinco archivos de datos en CARPETA, vacía\n"
    "  quelvaro-datos copias             lista y comprueba las copias de seguridad de los archivos de la carpeta\n"
    "  quelvaro-datos restaurar COPIA    vuelve a poner una de esas copias en la carpeta\n"
    "Usa el archivo \"quelvaro.servidor\" de la carpeta desde la que se ejecuta; copias y restaurar, sus archivos.";

// The folder that importar or exportar works in.
inline std::string FolderNotMadeText(const std::string& folder) {
  return "no se pudo crear la carpeta \"" + folder + "\".";
}
inline std::string FolderNotEnteredText(const std::string& folder) {
  return "no se pudo entrar en la carpeta \"" + folder + "\".";
}
// After InUseMessage, for a folder that its program holds.
inline constexpr const char* kCloseTheProgramThere = " Cierre el programa en esa carpeta y vuelva a intentarlo.";
inline constexpr const char* kCloseTheProgramNothingRestored =
    " Cierre el programa en esa carpeta y vuelva a intentarlo: no se restauró nada.";
// After UnguardedMessage, for a folder that cannot be kept from its program.
inline constexpr const char* kUnguardedNothingRestored =
    " Por eso no se restauró nada: restaure la copia en una carpeta de este equipo.";

// A file's progress on a terminal: "clientes.dat: 120 de 3000 registros".
inline std::string ProgressText(const std::string& file, int64_t done, int64_t total) {
  std::string line = file + ": " + std::to_string(done);
  if (total >= 0) line += " de " + std::to_string(total);
  const int64_t count = total >= 0 ? total : done;
  return line + (count == 1 ? " registro" : " registros");
}

// Where a desk's settings file (`settings_file`) says how its data are kept.
inline std::string NoServerSettingsText(const std::string& settings_file) {
  return "no hay un archivo \"" + settings_file +
         "\" en esta carpeta: ejecute quelvaro-datos en la carpeta de un puesto que guarda sus datos en el servidor.";
}
inline std::string NoCopiesOnServerText(const std::string& settings_file) {
  return "esta carpeta guarda sus datos en un servidor (\"" + settings_file +
         "\"): un puesto así no hace copias propias. La copia es la del servidor (pg_dump); \"quelvaro-datos "
         "exportar CARPETA\" escribe además sus datos como archivos.";
}

inline std::string ImportedText(const std::string& folder, const std::string& server) {
  return "Se importaron los datos de \"" + folder + "\" al servidor \"" + server + "\".";
}
inline std::string ExportedText(const std::string& server, const std::string& folder) {
  return "Se exportaron los datos del servidor \"" + server + "\" a \"" + folder + "\".";
}
inline std::string CopiesHeading(const std::string& folder) {
  return "Copias de seguridad de la carpeta \"" + folder + "\":";
}

}  // namespace messages
