/*
 * Builds the Spanish sentences about the data folder: a damaged sale journal, a folder another
 * program holds, and one that could not be reserved. The functions only return text. Causes come
 * in as status objects and are worded by Message or Reason, while SinceText words the moment that
 * InUseMessage gives.
 */
#include "messages/folder_messages.h"

#include <cstdio>

#include "messages/status_messages.h"
#include "storage/today.h"

namespace messages {

std::string SetAsideMessage(const std::string& journal, const std::string& set_aside_as) {
  return "El diario de la última venta (\"" + journal +
         "\") estaba dañado y no se pudo usar: puede que la última venta no se haya registrado por completo. "
         "Revise las ventas y el stock de sus productos. El diario dañado se guardó como \"" +
         set_aside_as + "\".";
}

std::string NotSetAsideMessage(const std::string& journal, const std::string& set_aside_as,
                               const store::Outcome& status) {
  std::string prompt = "El diario de la última venta (\"" + journal + "\") está dañado y no se pudo apartar";
  // The quoted name is left out when empty; otherwise the sentence would end in a bare pair of
  // quotes.
  if (!set_aside_as.empty()) prompt += " como \"" + set_aside_as + "\"";
  return prompt + ". " + Message(status);
}

std::string SinceText(std::time_t moment) {
  const std::tm local = storage::LocalTime(moment);
  // "HH:MM" needs six bytes with its terminator, and snprintf would cut rather than overrun; 7 and
  // 5 give "07:05".
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
  return storage::DateText(moment) + " a las " + time;
}

std::string InUseMessage(const storage::HolderNote& holder, const std::string& folder) {
  std::string text = "Los datos de esta carpeta ya están abiertos en otro programa";
  if (!holder.host.empty()) text += ", en el equipo \"" + holder.host + "\"";
  if (!holder.user.empty()) text += " (usuario \"" + holder.user + "\")";
  // A `since` of 0 counts as no moment known: formatted, it would show the start of the epoch as a
  // date.
  if (holder.since != 0) text += ", desde el " + SinceText(holder.since);
  text += ".\n\nCarpeta: " + folder +
          "\n\nCierre aquel programa antes de abrir este: dos programas en la misma carpeta pierden registros.";
  return text;
}

std::string UnguardedMessage(const storage::Status& failure, const std::string& folder) {
  return "No se pudo reservar la carpeta de datos \"" + folder + "\" para este programa (archivo \"" + failure.file() +
         "\"): " + Reason(failure) +
         ".\n\nEl programa sigue, pero no puede impedir que otro programa abra los mismos datos a la vez.";
}

}  // namespace messages
