#include "messages/status_messages.h"

#include <cerrno>
#include <cstring>

namespace messages {

using storage::FileOperation;
using storage::ReasonKind;
using storage::Status;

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
    case ENOLCK:
    case EOPNOTSUPP:
      return "el sistema de archivos no admite bloqueos";
    default:
      if (error_code >= storage::kWindowsErrorBase) {
        return "error de Windows " + std::to_string(error_code - storage::kWindowsErrorBase);
      }
      return "error del sistema " + std::to_string(error_code) + " (" + std::strerror(error_code) + ")";
  }
}

std::string Reason(const Status& status) {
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
    case ReasonKind::kNotPrepared:
      return status.server_words();
    case ReasonKind::kSystem:
      break;
  }
  return SystemReason(status.error_code());
}

namespace {

// What could not be done, up to the file's name.
const char* WhatFailed(FileOperation operation) {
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
    case FileOperation::kConnect:
    case FileOperation::kQuery:
    case FileOperation::kUpdate:
    case FileOperation::kNone:
      break;
  }
  return "usar el archivo";
}

// The same, on a data server.
const char* WhatFailedOnServer(FileOperation operation) {
  switch (operation) {
    case FileOperation::kConnect:
      return "conectar con el servidor de datos";
    case FileOperation::kUpdate:
      return "guardar los datos en el servidor";
    default:
      return "leer los datos del servidor";
  }
}

}  // namespace

std::string Message(const Status& status) {
  if (status.catalog_full()) {
    // "clientes.dat" is the list of clients.
    const std::string catalog = status.file().substr(0, status.file().find('.'));
    return "La lista de " + catalog + " no puede mostrar más de " + std::to_string(status.most_records()) +
           " registros, y " + Reason(status) + ".";
  }
  if (status.conflict()) return "Otro puesto cambió este registro o lo dio de baja. Vea la lista otra vez.";
  if (status.busy_elsewhere()) return "Otro puesto está guardando datos. Intente otra vez en un momento.";
  if (status.outcome_unknown()) {
    return "Se perdió la conexión con el servidor de datos \"" + status.file() +
           "\" y no se sabe si el último cambio quedó guardado: " + Reason(status) + ".";
  }
  if (status.not_prepared() && status.found_version() > status.program_version()) {
    return "La base de datos del servidor \"" + status.file() + "\" es de una versión más nueva del programa (tablas de la versión " +
           std::to_string(status.found_version()) + "; este puesto usa la " + std::to_string(status.program_version()) +
           "): instale en este puesto la versión del programa que usan los demás.";
  }
  if (status.not_prepared() && status.found_version() != 0) {
    return "La base de datos del servidor \"" + status.file() + "\" es de una versión anterior del programa (tablas de la versión " +
           std::to_string(status.found_version()) + "; este puesto usa la " + std::to_string(status.program_version()) +
           "): quien administra el servidor debe ejecutar \"quelvaro-datos preparar\" con esta versión del programa.";
  }
  if (status.not_prepared()) {
    return "La base de datos del servidor \"" + status.file() +
           "\" no está preparada para el programa: quien administra el servidor debe ejecutar "
           "\"quelvaro-datos preparar\" (" + Reason(status) + ").";
  }
  if (status.from_server()) {
    return std::string("No se pudo ") + WhatFailedOnServer(status.operation()) + " \"" + status.file() +
           "\": " + Reason(status) + ".";
  }
  if (status.ok()) return std::string();
  return std::string("No se pudo ") + WhatFailed(status.operation()) + " \"" + status.file() + "\": " + Reason(status) +
         ".";
}

}  // namespace messages
