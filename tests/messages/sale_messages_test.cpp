// What the user reads of a sale of this desk whose outcome was unknown, of a sale that
// waits for one, and of a sale that took another number than the one shown: each
// sentence word for word, none of them inviting a sale to be made again that may be
// recorded already.
#include "messages/sale_messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace messages {
namespace {

using storage::FileOperation;
using Outcome = store::UnknownSale::Outcome;

// Builds the unknown sales and sale results that the store would hand over and compares the
// sentences made from them word for word. News fills the fields that the cases share; Damaged and
// LeftOver start from it and add the trouble with the sale's record file. The table goes through
// UnknownSaleText, and the tests after it cover the sentences for the sale being made now, one of
// which must end with the UnknownSaleText of the sale it waits for.
store::UnknownSale News(Outcome outcome, const std::string& invoice, const store::Outcome& why = store::Outcome()) {
  store::UnknownSale sale;
  sale.outcome = outcome;
  sale.invoice = invoice;
  sale.why = why;
  sale.record = "venta.pendiente";
  return sale;
}

// Stands before kNews because the table copies it while it is being initialized. The server's name
// and message appear in the expected text; the code "08001" does not.
const store::Outcome kDown =
    store::Outcome::ServerError("srv", store::ServerStep::kConnect, "08001", "Connection refused");

struct NewsCase {
  const char* what;
  store::UnknownSale sale;
  std::string told;
};

// Has a failing case reported by its short name and not as a dump of the struct's bytes.
void PrintTo(const NewsCase& c, std::ostream* out) { *out << c.what; }

// A damaged record cannot be read, so there is no invoice number to give. Once the file is set
// aside the outcome is kNone and sales can go on; while it cannot be, the outcome stays
// kStillUnknown and the text says that no sale will be recorded.
store::UnknownSale Damaged(bool set_aside, const store::Outcome& why = store::Outcome()) {
  store::UnknownSale sale = News(set_aside ? Outcome::kNone : Outcome::kStillUnknown, "", why);
  sale.damaged = true;
  sale.set_aside = set_aside;
  sale.set_aside_as = "venta.pendiente.danado-1";
  return sale;
}

// The outcome is known but the record file could not be removed, so the failure's sentence follows
// the news.
store::UnknownSale LeftOver() {
  store::UnknownSale sale = News(Outcome::kRecorded, "4");
  sale.left_over = storage::Status::IOError("venta.pendiente", FileOperation::kRemove, EACCES);
  return sale;
}

// kNone alone gives an empty text, but kNone with a damaged record still has something to tell, so
// the outcome by itself does not decide whether the user is told.
const NewsCase kNews[] = {
    {"none", News(Outcome::kNone, ""), ""},
    {"recorded", News(Outcome::kRecorded, "4"),
     "La venta de la factura 4, de la que no se sabía si había quedado registrada, quedó registrada."},
    {"not recorded", News(Outcome::kNotRecorded, "4"),
     "La venta de la factura 4, de la que no se sabía si había quedado registrada, no quedó registrada."},
    {"still unknown", News(Outcome::kStillUnknown, "4", kDown),
     "Todavía no se sabe si quedó registrada la venta de la factura 4. No se pudo conectar con el servidor de datos "
     "\"srv\": Connection refused. Hasta saberlo no se registrará ninguna venta, tampoco esa misma otra vez; se "
     "volverá a preguntar al servidor en la próxima venta."},
    {"its record damaged, set aside", Damaged(true),
     "El archivo de una venta de este puesto de la que no se sabía si había quedado registrada (\"venta.pendiente\") "
     "estaba dañado y no se pudo leer: revise en el servidor si esa venta quedó registrada. El archivo dañado se "
     "guardó como \"venta.pendiente.danado-1\"."},
    {"its record damaged, not set aside",
     Damaged(false, storage::Status::IOError("venta.pendiente.danado-1", FileOperation::kRename, EACCES)),
     "Todavía no se sabe si quedó registrada una venta anterior de este puesto. El archivo \"venta.pendiente\", que "
     "guarda esa venta, está dañado y no se pudo apartar como \"venta.pendiente.danado-1\". No se pudo reemplazar el "
     "archivo \"venta.pendiente.danado-1\": no tiene permiso para usar el archivo o la carpeta. No se registrará "
     "ninguna venta hasta que se pueda apartar."},
    {"its record left over", LeftOver(),
     "La venta de la factura 4, de la que no se sabía si había quedado registrada, quedó registrada. No se pudo "
     "eliminar el archivo \"venta.pendiente\": no tiene permiso para usar el archivo o la carpeta."},
};

class UnknownSaleSentence : public ::testing::TestWithParam<NewsCase> {};

TEST_P(UnknownSaleSentence, SaysWhatBecameOfTheSale) { EXPECT_EQ(UnknownSaleText(GetParam().sale), GetParam().told); }

INSTANTIATE_TEST_SUITE_P(Kinds, UnknownSaleSentence, ::testing::ValuesIn(kNews));

TEST(SaleSentence, ASaleWhoseAnswerWasLostOrThatWaitsSaysSoAndInvitesNoSecond) {
  store::SaleResult lost;
  // The lost connection is wrapped inside the unknown outcome: its message "EOF" is shown as the
  // reason, while the step and the code "08006" are not.
  lost.status = store::Outcome::OutcomeUnknown(
      "srv", store::Outcome::ServerError("srv", store::ServerStep::kUpdate, "08006", "EOF"));
  lost.unknown = store::SaleResult::Unknown::kThisSale;
  lost.unknown_invoice = "4";
  // The sale in doubt is this one, so there is no earlier news to pass and the second argument is
  // empty.
  EXPECT_EQ(
      SaleNotKnownText(lost, {}),
      "Se perdió la conexión con el servidor de datos \"srv\" al registrar esta venta (factura 4), y no se sabe si "
      "quedó registrada: EOF. No se registrará ninguna otra venta hasta saberlo. Al pulsar otra vez \"Efectuar "
      "venta\" o \"Actualizar\" se preguntará al servidor, y esta venta no quedará registrada dos veces.");
  const store::UnknownSale still = News(Outcome::kStillUnknown, "4", kDown);
  // Whether the sale in doubt is this same one or an earlier one, the text is the same: not
  // recorded now, and then what is known of the sale in doubt.
  for (const auto which : {store::SaleResult::Unknown::kThisSaleStill, store::SaleResult::Unknown::kEarlierSale}) {
    store::SaleResult waits;
    waits.status = store::Outcome::OutcomeUnknown("srv", kDown);
    waits.unknown = which;
    waits.unknown_invoice = "4";
    EXPECT_EQ(SaleNotKnownText(waits, still), "La venta no se registró ahora. " + UnknownSaleText(still));
  }
  EXPECT_EQ(AlreadyRecordedText("4"),
            "Esta venta ya había quedado registrada, con la factura 4: no se registró otra vez.");
  EXPECT_EQ(RecordedNowText("5"), "Esta venta no había quedado registrada; ahora quedó registrada, con la factura 5.");
}

TEST(SaleSentence, ARenumberedSaleNamesAnotherDeskOnlyWhereOneTookTheNumberShown) {
  // Both calls get the same numbers. Only with the flag set does the text name another desk and
  // the number 7 that was shown.
  EXPECT_EQ(RenumberedText("7", "8", true),
            "Otro puesto registró antes la factura 7. Esta venta quedó registrada con el número 8.");
  EXPECT_EQ(RenumberedText("7", "8", false), "Esta venta quedó registrada con el número 8.");
}

}  // namespace
}  // namespace messages
