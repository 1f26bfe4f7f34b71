#pragma once
// What the user is told of a sale beyond "it failed": a sale of this desk whose outcome
// was unknown (the answer to its COMMIT was lost) and what became of it, a sale that was
// not recorded because of one, and the number a sale took when it was not the one shown.
// No sentence invites the user to make a sale again that may be recorded already.

#include <string>

#include "storage/status.h"
#include "store/sale.h"

namespace messages {

// What the server told of an earlier sale of this desk whose outcome was unknown, or why
// it is still not known, or that its record was damaged; empty when there is nothing
// to tell.
std::string UnknownSaleText(const store::UnknownSale& sale);

// A sale not recorded (Status::outcome_unknown): this one, whose answer was lost now, or
// one that waits for an earlier sale's outcome; `earlier` is what is known of that one.
std::string SaleNotKnownText(const store::SaleResult& result, const store::UnknownSale& earlier);
// A sale not sent, since an earlier one's outcome is still unknown (`earlier`); the same
// words whether the sale on screen is that one or another.
std::string SaleWaitsText(const store::UnknownSale& earlier);

// A sale that is there on the server; the same sale tried again is not recorded twice.
std::string AlreadyRecordedText(const std::string& invoice);
// A sale tried again after the server said that it was not there: recorded now.
std::string RecordedNowText(const std::string& invoice);

// A sale recorded with another number than the one shown. Another desk is named only
// where it took the number shown, as the window read it; otherwise only the number the
// sale got is said.
std::string RenumberedText(const std::string& shown, const std::string& recorded, bool taken_by_another_desk);

// The answer to a sale's COMMIT was lost, and the server then said that it has the sale.
inline constexpr const char* kRecordedAfterLostAnswer =
    "Se perdió la conexión con el servidor al registrar la venta, pero el servidor confirmó después que quedó "
    "registrada.";

// What the gate (gate/folder_gate.h) tells of a sale left half done.
inline constexpr const char* kSaleNotUndoneYet = "La última venta quedó a medias y no se pudo deshacer todavía.";
inline constexpr const char* kSaleUndone =
    "La última venta no llegó a registrarse por completo y se deshizo. Revise si hay que hacerla de nuevo.";

}  // namespace messages
