/*
 * Composes the counted and dated Spanish texts for invoices, the day's close, the expiry list and
 * the CSV export. Callers pass counts, dates and names already made into text, and the functions
 * keep no state. Counted does the singular and plural for several of them, while the rest choose
 * their own forms where more of the sentence changes.
 */
#include "messages/invoice_texts.h"

namespace messages {

// Only exactly 1 takes `one`, so 0 reads "0 ventas". Both forms come whole from the caller, which
// lets a verb agree too, as in "producto vence" and "productos vencen".
std::string Counted(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string WriteDaysText(int32_t most_days) {
  return "Escriba en «Días» un número entero de días, de 0 a " + std::to_string(most_days) + ".";
}

std::string NoHeaderText(const std::string& header_file, const std::string& folder_name) {
  return "Las hojas salen sin el encabezado de la clínica. Para ponerlo, escriba su nombre, su dirección, su número "
         "fiscal y su teléfono, uno por línea, en un archivo de texto llamado " +
         header_file + ", guardado en UTF-8, en la carpeta de datos (" + folder_name + ").";
}

std::string PdfSavedText(const std::string& path) { return "El PDF quedó guardado en «" + path + "»."; }

std::string CsvDoneText(int32_t sales, int32_t lines, const std::string& from, const std::string& to,
                        const std::string& path, int32_t unreadable_dates, const std::string& named) {
  std::string done = "Se exportaron " + Counted(sales, "venta", "ventas") + " con " +
                     Counted(lines, "línea", "líneas") + ", del " + from + " al " + to + ", a «" + path + "».";
  // These sales are told apart from the exported `sales`. `named` is appended as it came, with no
  // full stop added after it.
  if (unreadable_dates > 0) {
    done += " No entraron " + Counted(unreadable_dates, "venta", "ventas") +
            " cuya fecha no se lee como dd/mm/aaaa: factura" + (unreadable_dates == 1 ? " " : "s ");
    done += named;
  }
  return done;
}

// `first` and `last` matter only as far as `sales` needs them: none reads neither, one reads
// `first` alone, and more read both as a range.
std::string CloseCaption(int32_t sales, const std::string& day, const std::string& first, const std::string& last,
                         bool has_notes) {
  std::string caption;
  if (sales == 0) {
    caption = "Ninguna venta el " + day + ".";
  } else if (sales == 1) {
    caption = "1 venta el " + day + ": factura " + first + ".";
  } else {
    caption = Counted(sales, "venta", "ventas") + " el " + day + ": facturas " + first + " a " + last + ".";
  }
  if (has_notes) caption += " Hay avisos: pulse «Cierre del día».";
  return caption;
}

std::string OddTotalsHeading(size_t count) {
  return count == 1 ? "Un total no es un número:" : std::to_string(count) + " totales no son números:";
}

std::string OddTotalText(const std::string& invoice, const std::string& total, const std::string& counted_as) {
  return "Factura " + invoice + ": «" + total + "» cuenta como " + counted_as;
}

std::string UnreadableDatesNote(int32_t count, const std::string& named) {
  return (count == 1 ? std::string("Una venta tiene una fecha que no se lee")
                     : std::to_string(count) + " ventas tienen una fecha que no se lee") +
         " como dd/mm/aaaa y no entra en ningún cierre: factura" + (count == 1 ? " " : "s ") + named;
}

std::string NothingDueText(const std::string& until) { return "Ningún producto vence hasta el " + until + "."; }

// With due 5, past 2, unreadable 1 and until "31/01/2027" this gives "5 productos vencen hasta el
// 31/01/2027 (2 ya vencidos). 1 fecha no se lee: abajo." When `due` is 0, `past` is not shown at
// all, but unreadable dates still are.
std::string ExpiryCaption(int32_t due, int32_t past, int32_t unreadable, const std::string& until) {
  std::string caption = due == 0 ? NothingDueText(until)
                                 : Counted(due, "producto vence", "productos vencen") + " hasta el " + until + " (" +
                                       Counted(past, "ya vencido", "ya vencidos") + ").";
  if (unreadable > 0) {
    // Appended piece by piece: GCC 12 at -O3 takes " " + std::string&& for an overlapping
    // copy (-Wrestrict, a false alarm).
    caption += " ";
    caption += Counted(unreadable, "fecha no se lee", "fechas no se leen");
    caption += ": abajo.";
  }
  return caption;
}

std::string DaysText(int64_t days) {
  if (days == 0) return "hoy";
  // The sign is told by "hace" or "en", so the number goes without it: -1 gives "hace 1 día" and 3
  // gives "en 3 días".
  const int64_t count = days < 0 ? -days : days;
  return (days < 0 ? "hace " : "en ") + std::to_string(count) + (count == 1 ? " día" : " días");
}

// The plural is fixed, so this is for two sales or more. The closing space lets another note
// follow directly.
std::string SameNumberNote(int32_t sales) {
  return "Hay " + std::to_string(sales) + " ventas con este número: sus líneas van juntas. ";
}

}  // namespace messages
