/*
 * Builds the Spanish texts about backup copies and restores from the outcomes that the copies code
 * hands over; it only returns strings and changes no data. The helpers at the top turn a status
 * into a clause without a capital or full stop, and the public functions set that clause into
 * their own sentences. Throughout, a thing that is missing or damaged is worded apart from one
 * that merely could not be read, since the user has to act differently on each.
 */
#include "messages/copy_messages.h"

#include <cerrno>

#include "copies/copy_names.h"
#include "messages/folder_messages.h"
#include "messages/show_failure.h"
#include "messages/status_messages.h"
#include "storage/layouts.h"
#include "storage/record_file.h"

namespace messages {

using storage::Status;

namespace {

// A failure of a place, as a clause: a place not there reads as a stick or a drive
// that is not connected; one that did not answer says so; the rest as any failure.
std::string PlaceReason(const std::string& place, const Status& why) {
  // A timeout tied to no file operation means that the copy never reported an end. One from a real
  // file operation goes on to the general message.
  if (why.error_code() == ETIMEDOUT && why.operation() == storage::FileOperation::kNone) {
    return "la copia no llegó a terminar (el programa terminó antes, o ese lugar no respondía)";
  }
  // Only when the folder itself is missing, not a file inside it. Callers that pass an empty place
  // have already dealt with ENOENT.
  if (why.error_code() == ENOENT && why.file() == place) {
    return "no se encontró la carpeta \"" + place +
           "\" (compruebe que la memoria USB o la unidad de red está conectada y que la carpeta existe)";
  }
  // The first byte is overwritten, so this relies on messages that begin with "N": "No se pudo
  // leer." becomes "no se pudo leer", and the caller adds its own full stop.
  std::string sentence = Message(why);
  if (sentence.empty()) return "no se sabe por qué";
  // "No se pudo ..." inside a sentence of its own, without its full stop.
  sentence[0] = 'n';
  if (sentence.back() == '.') sentence.pop_back();
  return sentence;
}

// What is wrong with a copy's file that its check found.
std::string DamageText(const Status& check) {
  // EBADMSG is the check's sign that the contents differ from what was copied. Together with
  // ENOENT it is what CopyLine calls damage; other errors are worded as plain failures.
  if (check.error_code() == EBADMSG) return "el archivo \"" + check.file() + "\" no es el que se copió";
  if (check.error_code() == ENOENT) return "falta el archivo \"" + check.file() + "\"";
  return PlaceReason("", check);
}

// Cuts at the first dot, so "a.b.c" gives "a"; a name without a dot is returned whole.
std::string FileStem(const std::string& name) {
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// "120 registros" per file, by the record files' rounding rule.
std::string RecordCounts(const copies::Manifest& manifest) {
  std::string text;
  // Goes by the known data files, not by the manifest's entries, so the order is fixed and a file
  // that the manifest lacks is still named, as "(no había)".
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    const copies::CopiedFile* file = copies::FindFile(manifest, layout->file_name);
    if (!text.empty()) text += ", ";
    text += FileStem(layout->file_name) + " ";
    if (!file || !file->present) {
      text += "(no había)";
      continue;
    }
    // A size that is not a whole number of records is rounded, with halves going to the even
    // number: for 50-byte records, 130 bytes give 3, 125 give 2 and 175 give 4.
    text +=
        std::to_string(storage::RoundHalfEven(static_cast<double>(file->size) / static_cast<double>(layout->length)));
  }
  return text;
}

}  // namespace

// Both forms begin with a lower-case "en", which PlacesNoticeText turns into a capital by
// replacing the first byte.
std::string PlaceText(const std::string& place) {
  if (place == copies::kCopiesFolder) return "en la carpeta de copias \"" + place + "\"";
  return "en \"" + place + "\"";
}

std::string CopyFailedText(const copies::CopyOutcome& copy, const copies::FoundCopy* last_good) {
  std::string after = "Los datos no cambiaron.";
  if (last_good) {
    after +=
        " La última copia buena es la del " + SinceText(last_good->manifest.made) + " (\"" + last_good->folder + "\").";
  } else {
    after += " No hay ninguna copia anterior.";
  }
  // On a full disk a second try would fail in the same way, so the user is asked to free space
  // first.
  if (copy.failure.error_code() == ENOSPC) {
    after += " Libere espacio en el disco: la copia se hará otra vez al cerrar el programa.";
  } else {
    after += " La copia se intentará otra vez al cerrar el programa.";
  }
  return FailureText("No se pudo hacer la copia de seguridad de los datos " + PlaceText(copies::kCopiesFolder) + ".",
                     copy.failure, after);
}

std::string PlacesNoticeText(const std::vector<copies::PlaceState>& places) {
  std::string text = places.size() == 1 ? "Una copia de seguridad no llegó a su lugar:"
                                        : "Las copias de seguridad no llegaron a estos lugares:";
  for (const copies::PlaceState& p : places) {
    text += "\n\n";
    std::string where = PlaceText(p.place);
    where[0] = 'E';
    // A last_copy of 0 means that there has been none, and must not be shown as a time.
    text += where +
            (p.last_copy == 0 ? " no hay todavía ninguna copia"
                              : " no hay ninguna copia desde el " + SinceText(p.last_copy)) +
            ". La última vez " + PlaceReason(p.place, p.why) + ".";
  }
  return text + "\n\nLos datos están bien; solo falta esa copia. Se intentará otra vez al cerrar el programa.";
}

// A failed listing comes first, because the number of copies means nothing then. The bare colon at
// the end leads into the CopyLine rows.
std::string PlaceHeading(const std::string& place, const Status& listed, size_t copies) {
  if (!listed.ok()) return "Copias " + PlaceText(place) + ": " + PlaceReason(place, listed) + ".";
  return "Copias " + PlaceText(place) + (copies == 0 ? ": ninguna." : ":");
}

std::string CopyLine(const copies::FoundCopy& copy, const Status& check) {
  std::string line = "  " + copy.name + "  ";
  // Both readings that are not whole return inside the switch, before the manifest's time and
  // counts or the check are used.
  switch (copy.reading) {
    case copies::ManifestReading::kNewerForm:
      return line + "de una versión más nueva del programa: esta versión no la comprueba ni la restaura";
    case copies::ManifestReading::kNotAManifest:
      // A manifest that is there but could not be read says nothing about the copy, so it must not
      // be called incomplete, a text that also announces its removal. Only a missing or unfinished
      // one gets that line.
      if (!copy.unread.ok() && copy.unread.error_code() != ENOENT) {
        return line + "no se pudo leer: " + PlaceReason("", copy.unread);
      }
      return line + "incompleta: sin un manifiesto completo no es una copia (la próxima copia la quita)";
    case copies::ManifestReading::kWhole:
      break;
  }
  line += "hecha el " + SinceText(copy.manifest.made) + "  " + RecordCounts(copy.manifest) + "  ";
  if (check.ok()) return line + "comprobada";
  // These two errors show that the copy is bad. After any other the check could not be finished,
  // so the copy is listed as unchecked, not as damaged.
  if (check.error_code() == EBADMSG || check.error_code() == ENOENT) return line + "DAÑADA: " + DamageText(check);
  return line + "sin comprobar: " + PlaceReason("", check);
}

std::string RestoreText(const copies::RestoreOutcome& outcome, const std::string& asked) {
  using Result = copies::RestoreOutcome::Result;
  // Starts with a space so that it can follow a sentence; where it is passed to FailureText on its
  // own, substr(1) takes the space off.
  const std::string nothing = " No se cambió nada.";
  switch (outcome.result) {
    case Result::kRestored: {
      std::string text = "Se restauró la copia \"" + outcome.copy.folder + "\", hecha el " +
                         SinceText(outcome.copy.manifest.made) + ": " + RecordCounts(outcome.copy.manifest) + ".";
      // The copy of the earlier data is named only if it was made, so that the user is not sent to
      // a folder that does not exist.
      if (outcome.before_made) {
        text += " Los datos que había antes quedaron en la copia \"" + outcome.before.folder + "\".";
      }
      return text;
    }
    case Result::kNotACopy:
      // The same distinction as in CopyLine: an unreadable manifest is a failure with its cause, a
      // missing one means that the folder is no copy.
      if (!outcome.copy.unread.ok() && outcome.copy.unread.error_code() != ENOENT) {
        return FailureText("No se pudo leer la copia \"" + asked + "\".", outcome.copy.unread, nothing.substr(1));
      }
      return "La carpeta \"" + asked + "\" no es una copia de los datos: le falta un manifiesto completo (\"" +
             std::string(copies::kManifestFile) + "\")." + nothing;
    case Result::kNewerForm:
      return "La copia \"" + asked + "\" es de una versión más nueva del programa: restáurela con esa versión." +
             nothing;
    case Result::kDamaged:
      return "La copia \"" + asked + "\" está dañada: " + DamageText(outcome.failure) + "." + nothing +
             " Elija otra copia: \"quelvaro-datos copias\" las lista.";
    case Result::kJournalThere:
      return "La última venta quedó a medias y no se pudo deshacer todavía." + nothing;
    // Leaves the switch because a failure has two endings, told apart by outcome.pending below.
    case Result::kFailed:
      break;
  }
  // A pending restore may have replaced some files already, so this text must not say that the
  // data did not change; it tells how the restore gets finished instead.
  if (outcome.pending) {
    return FailureText("La restauración de la copia \"" + asked + "\" quedó a medias.", outcome.failure,
                       "Se terminará al abrir el programa en esta carpeta, o al ejecutar otra vez \"quelvaro-datos "
                       "restaurar\".");
  }
  return FailureText("No se pudo restaurar la copia \"" + asked + "\".", outcome.failure, "Los datos no cambiaron.");
}

std::string HalfSaleUndoneBeforeRestoreText() {
  return "La carpeta tenía una venta a medias (\"ventas.jnl\"): se deshizo antes de restaurar, como la deshace el "
         "programa al abrirse en la carpeta.";
}

std::string PendingRestoreFinishedText() {
  return "Se terminó de restaurar una copia de los datos que había quedado a medias.";
}

// The restore is still pending after this, so the text names both ways to try again once the cause
// is gone.
std::string PendingRestoreFailedText(const Status& failure) {
  return FailureText("Una restauración de una copia de los datos quedó a medias y no se pudo terminar.", failure,
                     "Resuelva eso y abra otra vez el programa, o ejecute otra vez \"quelvaro-datos restaurar\".");
}

}  // namespace messages
