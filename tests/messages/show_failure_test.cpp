// A failure shown to the user: what could not be done, the failure's own sentence and
// what it means, one space between each, in one box with the program's title.
#include "messages/show_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/scripted_message_box.h"

namespace messages {
namespace {

using storage::FileOperation;
using storage::Status;

// Checks how FailureText joins a lead, a failure's sentence and a closing remark, and that
// ShowFailure and Tell each put one box on the screen. This full-disk failure is the status used
// throughout, and the sentence below it is what it must turn into.
const Status kFull = Status::IOError("ventas.dat", FileOperation::kWrite, ENOSPC);
const char* kFullSentence = "No se pudo escribir el archivo \"ventas.dat\": no queda espacio en el disco.";

TEST(FailureText, JoinsWhatIsThereWithOneSpace) {
  // Each row leaves out other parts. An empty part must leave no stray space at either end, and an
  // OK status adds no sentence, so the lead stands alone.
  const struct {
    const char* lead;
    Status status;
    const char* after;
    std::string text;
  } cases[] = {
      {"No se pudo registrar la venta.", kFull, "", std::string("No se pudo registrar la venta. ") + kFullSentence},
      {"No se pudo registrar la venta.", kFull, "Intente de nuevo.",
       std::string("No se pudo registrar la venta. ") + kFullSentence + " Intente de nuevo."},
      {"", kFull, "Vea la lista otra vez.", std::string(kFullSentence) + " Vea la lista otra vez."},
      {"", kFull, "", kFullSentence},
      {"La última venta se deshizo.", Status::OK(), "", "La última venta se deshizo."},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureText(c.lead, c.status, c.after), c.text) << c.lead << "|" << c.after;
}

TEST(ShowFailure, ShowsOneBoxWithTheTitleAndOk) {
  testing_support::ScriptedMessageBox box;
  ShowFailure(box, "No se pudo calcular el costo.", kFull);
  Tell(box, "Comprobación finalizada.");
  // Stops the test here if a box is missing, since the lines below index both.
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].prompt, std::string("No se pudo calcular el costo. ") + kFullSentence);
  EXPECT_EQ(box.shown[1].prompt, "Comprobación finalizada.");
  for (const auto& shown : box.shown) {
    EXPECT_EQ(shown.title, controls::kApplicationTitle);
    EXPECT_EQ(shown.buttons, controls::MessageButtons::kOk);
  }
}

}  // namespace
}  // namespace messages
