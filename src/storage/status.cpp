#include "storage/status.h"

#include <cerrno>
#include <cstring>

namespace storage {

Status Status::IOError(std::string file, FileOperation operation, int error_code) {
  // A failure must never read as success, whatever code the caller had at hand.
  return Status(std::move(file), operation, error_code == 0 ? EIO : error_code);
}

Status Status::ServerError(std::string server, FileOperation operation, std::string sqlstate, std::string reason) {
  Status status(std::move(server), operation, EIO);
  status.kind_ = Kind::kServer;
  status.sqlstate_ = std::move(sqlstate);
  status.reason_ = std::move(reason);
  return status;
}

Status Status::ChangedElsewhere(std::string server) {
  Status status(std::move(server), FileOperation::kUpdate, EAGAIN);
  status.kind_ = Kind::kChangedElsewhere;
  return status;
}

Status Status::BusyElsewhere(std::string server) {
  Status status(std::move(server), FileOperation::kUpdate, EAGAIN);
  status.kind_ = Kind::kBusyElsewhere;
  status.sqlstate_ = "55P03";
  return status;
}

Status Status::OutcomeUnknown(std::string server, std::string reason) {
  Status status(std::move(server), FileOperation::kUpdate, EIO);
  status.kind_ = Kind::kOutcomeUnknown;
  status.sqlstate_ = "08006";
  status.reason_ = std::move(reason);
  return status;
}

bool Status::unreachable() const {
  return (kind_ == Kind::kServer || kind_ == Kind::kOutcomeUnknown) &&
         (operation_ == FileOperation::kConnect || sqlstate_.rfind("08", 0) == 0);
}

std::string SpanishErrorReason(int error_code) {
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
      if (error_code >= kWindowsErrorBase) return "error de Windows " + std::to_string(error_code - kWindowsErrorBase);
      return "error del sistema " + std::to_string(error_code) + " (" + std::strerror(error_code) + ")";
  }
}

std::string Status::Reason() const {
  if (ok()) return std::string();
  if (kind_ == Kind::kServer || kind_ == Kind::kOutcomeUnknown) {
    return reason_.empty() ? "el servidor no dio la razón" : reason_;
  }
  return SpanishErrorReason(error_code_);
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

std::string Status::Message() const {
  switch (kind_) {
    case Kind::kChangedElsewhere:
      return "Otro puesto cambió este registro o lo dio de baja. Vea la lista otra vez.";
    case Kind::kBusyElsewhere:
      return "Otro puesto está guardando datos. Intente otra vez en un momento.";
    case Kind::kOutcomeUnknown:
      return "Se perdió la conexión con el servidor de datos \"" + file_ + "\" y no se sabe si el último cambio quedó guardado: " +
             Reason() + ".";
    case Kind::kServer:
      return std::string("No se pudo ") + WhatFailedOnServer(operation_) + " \"" + file_ + "\": " + Reason() + ".";
    case Kind::kSystem:
      break;
  }
  if (ok()) return std::string();
  return std::string("No se pudo ") + WhatFailed(operation_) + " \"" + file_ + "\": " + Reason() + ".";
}

}  // namespace storage
