#pragma once
// A sale as the sales window hands it to a store, and what became of it.

#include <string>
#include <vector>

#include "storage/layouts.h"
#include "storage/status.h"
#include "store/outcome.h"
#include "store/stock_changes.h"

namespace store {

struct SaleWrite {
  storage::RegistroVenta venta;
  std::vector<storage::RegistroDetalleVenta> lines;
  // The window's lines as shown, from which the stock taken off is worked out.
  std::vector<SaleLine> stock;
};

// What became of a sale whose outcome this desk did not know (the answer to its COMMIT
// was lost with the connection), as far as the server could tell when asked. Such a
// sale is settled before any other is recorded, across restarts of the program.
struct UnknownSale {
  enum class Outcome {
    kNone,          // there was none
    kRecorded,      // the server has it
    kNotRecorded,   // the server does not have it, and will not
    kStillUnknown,  // the server could not be asked, or could not tell yet: see `why`
  };
  Outcome outcome = Outcome::kNone;
  // Its invoice number.
  std::string invoice;
  // With kStillUnknown: why it is not known; the server's failure, or the desk's record
  // of that sale that could not be read (`damaged` when it was no such record).
  store::Outcome why;
  // The desk's record of such a sale (server/pending_sale.h): its file's name.
  std::string record;
  // That record was damaged: nothing can be
  // told of that sale. It was set aside as `set_aside_as`, or, when `set_aside` is false,
  // it stays in its place (outcome kStillUnknown) and no sale is recorded until it can be.
  bool damaged = false;
  bool set_aside = false;
  std::string set_aside_as;
  // Removing the record once the outcome was known failed (it is asked again later).
  storage::Status left_over;
};

struct SaleResult {
  static SaleResult Failed(Outcome status, bool restored) {
    SaleResult result;
    result.status = std::move(status);
    result.restored = restored;
    return result;
  }

  Outcome status;
  // After a failure: true when the data are back as they were; false when the sale is
  // left half done, to be undone at the next chance.
  bool restored = true;
  // After success: the invoice number that the sale was recorded with, where it is not
  // the one shown (another desk, or an earlier sale of this one, recorded that one
  // first); empty otherwise.
  std::string renumbered_as;
  // After success: the answer to the sale's COMMIT was lost, and the server then
  // confirmed that the sale is there.
  bool recorded_after_lost_answer = false;
  // After success: this very sale had been sent before, its outcome unknown, and the
  // server has it, with the number `already_recorded_as`: nothing was recorded now.
  std::string already_recorded_as;
  // After success: this very sale had been sent before, and the server does not have it:
  // it is recorded now, once.
  bool recorded_after_not_recorded = false;

  // After a failure whose outcome is unknown (Outcome::outcome_unknown): which sale, and
  // its invoice. Until that is known, no sale is recorded.
  enum class Unknown {
    kNone,
    kThisSale,       // this sale: sent now, and the answer to its COMMIT was lost
    kThisSaleStill,  // this sale, sent before: still not known, nothing sent now
    kEarlierSale,    // another sale, sent before: still not known; this one was not sent
  };
  Unknown unknown = Unknown::kNone;
  std::string unknown_invoice;

  // An earlier sale whose outcome was unknown, and what this call found out about it.
  UnknownSale earlier;
  // The desk's record of this sale (server/pending_sale.h) could not be removed once its
  // outcome was known: it is settled again, without a word, at the next action.
  storage::Status record_left;
};

}  // namespace store
