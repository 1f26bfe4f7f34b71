/*
 * Words what became of a sale whose recording was in doubt, and what that means for the sale on
 * screen. UnknownSaleText is the core: it turns the outcome, a damaged record and any left-over
 * status into one text. SaleWaitsText puts a lead before it, and SaleNotKnownText chooses between
 * that, a text for an answer lost just now, and the plain status message.
 */
#include "messages/sale_messages.h"

#include "messages/status_messages.h"

namespace messages {

using Outcome = store::UnknownSale::Outcome;
using Unknown = store::SaleResult::Unknown;

namespace {

// "la venta de la factura 7", or, where its record could not even be read, "una venta".
std::string TheSale(const std::string& invoice) {
  return invoice.empty() ? "una venta anterior de este puesto" : "la venta de la factura " + invoice;
}

// TheSale starts in lower case to fit inside a sentence, and this raises it where it comes first.
// Only a to z are changed, so an accented letter's UTF-8 bytes stay whole.
std::string Capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The space goes in only between two parts that both have text, so a missing note leaves no stray
// blank.
std::string Joined(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

// Why the outcome is still not known.
std::string Why(const store::UnknownSale& sale) {
  // Here `why` explains the failed renaming, so the file is named before it; in the other cases
  // the message stands alone.
  if (sale.damaged && !sale.set_aside) {
    std::string text = "El archivo \"" + sale.record + "\", que guarda esa venta, está dañado y no se pudo apartar";
    if (!sale.set_aside_as.empty()) text += " como \"" + sale.set_aside_as + "\"";
    return text + ". " + Message(sale.why);
  }
  return Message(sale.why);
}

}  // namespace

std::string UnknownSaleText(const store::UnknownSale& sale) {
  std::string text;
  const std::string unknown = ", de la que no se sabía si había quedado registrada,";
  switch (sale.outcome) {
    case Outcome::kRecorded:
      text = Capitalized(TheSale(sale.invoice)) + unknown + " quedó registrada.";
      break;
    case Outcome::kNotRecorded:
      text = Capitalized(TheSale(sale.invoice)) + unknown + " no quedó registrada.";
      break;
    case Outcome::kStillUnknown:
      // A damaged record gets another ending: it promises no new question to the server, only that
      // sales stay blocked until the file can be set aside.
      text = "Todavía no se sabe si quedó registrada " + TheSale(sale.invoice) + ". " + Why(sale) +
             (sale.damaged ? " No se registrará ninguna venta hasta que se pueda apartar."
                           : " Hasta saberlo no se registrará ninguna venta, tampoco esa misma otra vez; se volverá a "
                             "preguntar al servidor en la próxima venta.");
      break;
    case Outcome::kNone:
      break;
  }
  // This stands outside the switch because a record set aside is told whatever the outcome; with
  // kNone, `text` is still empty and the note stands alone.
  if (sale.damaged && sale.set_aside) {
    text = Joined(text, "El archivo de una venta de este puesto de la que no se sabía si había quedado registrada (\"" +
                            sale.record +
                            "\") estaba dañado y no se pudo leer: revise en el servidor si esa venta quedó registrada. "
                            "El archivo dañado se guardó como \"" +
                            sale.set_aside_as + "\".");
  }
  return Joined(text, Message(sale.left_over));
}

// The two waiting cases read only `earlier`, while a sale lost now reads only `result`. With kNone
// the plain message of the status is returned.
std::string SaleNotKnownText(const store::SaleResult& result, const store::UnknownSale& earlier) {
  switch (result.unknown) {
    case Unknown::kThisSale:
      return "Se perdió la conexión con el servidor de datos \"" + result.status.server() +
             "\" al registrar esta venta (factura " + result.unknown_invoice +
             "), y no se sabe si quedó registrada: " + Reason(result.status) +
             ". No se registrará ninguna otra venta hasta saberlo. Al pulsar otra vez \"Efectuar venta\" o "
             "\"Actualizar\" se preguntará al servidor, y esta venta no quedará registrada dos veces.";
    case Unknown::kThisSaleStill:
    case Unknown::kEarlierSale:
      return SaleWaitsText(earlier);
    case Unknown::kNone:
      break;
  }
  return Message(result.status);
}

std::string SaleWaitsText(const store::UnknownSale& earlier) {
  return "La venta no se registró ahora. " + UnknownSaleText(earlier);
}

std::string AlreadyRecordedText(const std::string& invoice) {
  return "Esta venta ya había quedado registrada, con la factura " + invoice + ": no se registró otra vez.";
}

std::string RecordedNowText(const std::string& invoice) {
  return "Esta venta no había quedado registrada; ahora quedó registrada, con la factura " + invoice + ".";
}

// `shown` is read only when another desk took it: shown 7 and recorded 8 then name both numbers,
// otherwise only 8 appears.
std::string RenumberedText(const std::string& shown, const std::string& recorded, bool taken_by_another_desk) {
  const std::string got = "Esta venta quedó registrada con el número " + recorded + ".";
  return taken_by_another_desk ? "Otro puesto registró antes la factura " + shown + ". " + got : got;
}

}  // namespace messages
