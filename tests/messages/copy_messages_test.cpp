// What the user reads of the copies: a copy at close that failed, the places without a
// copy since when and why, a copy listed with its counts and its check, and what a
// restore did or why it did nothing.
#include "messages/copy_messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "messages/folder_messages.h"

namespace messages {
namespace {

using storage::FileOperation;
using storage::Status;

// Fills in the outcomes of copies and restores by hand and compares the Spanish sentences made
// from them, whole or in part. No copy is made and no disk is touched: each error number stands in
// a Status, and the tests check which words it turns into. Whole() gives the good copy that
// several tests start from and then alter. Expected dates go through SinceText, as the day and
// hour of this instant depend on the time zone.
constexpr std::time_t kMade = 1773338520;  // 12/03/2026 in most zones

// A copy with a complete manifest. The sizes are chosen for the record counts expected later: 240
// bytes are 2 clients, 81 are 1 product and 50000000 are 1000000 sales. "proveedores.dat" is
// marked as not there and is told as "(no había)", which differs from "detalleventas.dat", present
// with 0 bytes and told as 0.
copies::FoundCopy Whole() {
  copies::FoundCopy copy;
  copy.name = "2026-03-12_180200";
  copy.folder = "copias/2026-03-12_180200";
  copy.reading = copies::ManifestReading::kWhole;
  copy.manifest.sequence = 3;
  copy.manifest.made = kMade;
  copy.manifest.files = {{"clientes.dat", true, 240, std::string(64, 'a')},
                         {"productos.dat", true, 81, std::string(64, 'b')},
                         {"proveedores.dat", false, 0, ""},
                         {"ventas.dat", true, 50000000, std::string(64, 'c')},
                         {"detalleventas.dat", true, 0, std::string(64, 'd')}};
  return copy;
}

TEST(CopyMessages, ACopyThatFailedAtCloseSaysWhyAndWhichCopyIsTheLastGood) {
  copies::CopyOutcome failed;
  // A full disk shows twice in the text: as the reason after the file name, and as the advice to
  // free space at the end.
  failed.failure = Status::IOError("copias/2026-03-13_190000/ventas.dat", FileOperation::kWrite, ENOSPC);
  const copies::FoundCopy last = Whole();
  EXPECT_EQ(CopyFailedText(failed, &last),
            "No se pudo hacer la copia de seguridad de los datos en la carpeta de copias \"copias\". No se pudo "
            "escribir el archivo \"copias/2026-03-13_190000/ventas.dat\": no queda espacio en el disco. Los datos no "
            "cambiaron. La última copia buena es la del " +
                SinceText(kMade) +
                " (\"copias/2026-03-12_180200\"). Libere espacio en el disco: la copia se hará otra vez al cerrar el "
                "programa.");
  failed.failure = Status::IOError("copias", FileOperation::kMakeFolder, EROFS);
  // With a null pointer for the last good copy, the text must say that there is no earlier one.
  const std::string none = CopyFailedText(failed, nullptr);
  EXPECT_NE(none.find("No se pudo crear la carpeta \"copias\": la carpeta es de solo lectura."), std::string::npos)
      << none;
  EXPECT_NE(none.find("No hay ninguna copia anterior."), std::string::npos) << none;
}

TEST(CopyMessages, ThePlacesNoticeGivesEachPlaceItsLastCopyAndItsReason) {
  copies::PlaceState usb;
  usb.place = "E:\\Quelvaro";
  // A place with a last copy is told "desde el" and its date; the two places below leave this
  // unset and are told "todavía ninguna".
  usb.last_copy = kMade;
  // One day after the last copy. The expected text gives only the date of the last copy, so a
  // mix-up of the two times would fail.
  usb.last_failure = kMade + 86400;
  // A folder that is not found brings the hint about the USB stick or network drive; the EIO of
  // the next place brings none.
  usb.why = Status::IOError("E:\\Quelvaro", FileOperation::kListFolder, ENOENT);
  copies::PlaceState share;
  share.place = "\\\\nas\\copias";
  share.why = Status::IOError("\\\\nas\\copias/2026-03-13_190000/ventas.dat", FileOperation::kWrite, EIO);
  copies::PlaceState hung;
  hung.place = "/mnt/red";
  // No operation is named here, so there is no file sentence to build; the text says instead that
  // the copy did not get to finish.
  hung.why = Status::IOError("/mnt/red", FileOperation::kNone, ETIMEDOUT);
  EXPECT_EQ(PlacesNoticeText({usb}),
            "Una copia de seguridad no llegó a su lugar:\n\nEn \"E:\\Quelvaro\" no hay ninguna copia desde el " +
                SinceText(kMade) +
                ". La última vez no se encontró la carpeta \"E:\\Quelvaro\" (compruebe que la memoria USB o la "
                "unidad de red está conectada y que la carpeta existe).\n\nLos datos están bien; solo falta esa copia. "
                "Se intentará otra vez al cerrar el programa.");
  const std::string two = PlacesNoticeText({share, hung});
  // Position 0 means that the text opens with the plural heading; one place alone gets the
  // singular one.
  EXPECT_EQ(two.find("Las copias de seguridad no llegaron a estos lugares:"), 0u) << two;
  EXPECT_NE(
      two.find("En \"\\\\nas\\copias\" no hay todavía ninguna copia. La última vez no se pudo escribir el archivo "
               "\"\\\\nas\\copias/2026-03-13_190000/ventas.dat\": error de lectura o escritura en el disco."),
      std::string::npos)
      << two;
  EXPECT_NE(two.find("En \"/mnt/red\" no hay todavía ninguna copia. La última vez la copia no llegó a terminar (el "
                     "programa terminó antes, o ese lugar no respondía)."),
            std::string::npos)
      << two;
}

TEST(CopyMessages, ACopyIsListedWithItsCountsAndWhetherItChecks) {
  const copies::FoundCopy copy = Whole();
  const std::string counts = "clientes 2, productos 1, proveedores (no había), ventas 1000000, detalleventas 0";
  // The status is the result of checking the copy: OK ends the line with "comprobada", an error
  // with "DAÑADA" and the reason.
  EXPECT_EQ(CopyLine(copy, Status()),
            "  2026-03-12_180200  hecha el " + SinceText(kMade) + "  " + counts + "  comprobada");
  // On a read, EBADMSG is told as a file that is not the one copied, not as a disk fault.
  EXPECT_EQ(CopyLine(copy, Status::IOError("copias/2026-03-12_180200/ventas.dat", FileOperation::kRead, EBADMSG)),
            "  2026-03-12_180200  hecha el " + SinceText(kMade) + "  " + counts +
                "  DAÑADA: el archivo \"copias/2026-03-12_180200/ventas.dat\" no es el que se copió");
  EXPECT_NE(CopyLine(copy, Status::IOError("copias/2026-03-12_180200/clientes.dat", FileOperation::kOpen, ENOENT))
                .find("DAÑADA: falta el archivo \"copias/2026-03-12_180200/clientes.dat\""),
            std::string::npos);
  // The check passed in is OK, yet the line says "incompleta": how the manifest read decides
  // before the check does, and no counts are given.
  copies::FoundCopy unfinished = copy;
  unfinished.reading = copies::ManifestReading::kNotAManifest;
  unfinished.unread = Status::IOError("copias/2026-03-12_180200/manifiesto.txt", FileOperation::kOpen, ENOENT);
  EXPECT_EQ(CopyLine(unfinished, Status()),
            "  2026-03-12_180200  incompleta: sin un manifiesto completo no es una copia (la próxima copia la quita)");
  copies::FoundCopy later = copy;
  later.reading = copies::ManifestReading::kNewerForm;
  EXPECT_NE(CopyLine(later, Status()).find("de una versión más nueva del programa"), std::string::npos);
  // A count of zero is written as "ninguna".
  EXPECT_EQ(PlaceHeading("copias", Status(), 0), "Copias en la carpeta de copias \"copias\": ninguna.");
}

TEST(CopyMessages, ARestoreSaysWhatItDidOrWhyNothing) {
  using Result = copies::RestoreOutcome::Result;
  copies::RestoreOutcome done;
  done.result = Result::kRestored;
  done.copy = Whole();
  // Adds the closing sentence that names the copy holding the data from before the restore.
  done.before_made = true;
  done.before.folder = "copias/2026-03-14_090000";
  EXPECT_EQ(RestoreText(done, "2026-03-12_180200"),
            "Se restauró la copia \"copias/2026-03-12_180200\", hecha el " + SinceText(kMade) +
                ": clientes 2, productos 1, proveedores (no había), ventas 1000000, detalleventas 0. Los datos que "
                "había antes quedaron en la copia \"copias/2026-03-14_090000\".");
  copies::RestoreOutcome damaged;
  damaged.result = Result::kDamaged;
  damaged.failure = Status::IOError("copias/x/ventas.dat", FileOperation::kRead, EBADMSG);
  EXPECT_EQ(RestoreText(damaged, "x"),
            "La copia \"x\" está dañada: el archivo \"copias/x/ventas.dat\" no es el que se copió. No se cambió nada. "
            "Elija otra copia: \"quelvaro-datos copias\" las lista.");
  // The restore stopped while putting files in place, so the text must not say that nothing
  // changed; it says how the restore will be finished. EBUSY is told as a file in use.
  copies::RestoreOutcome pending;
  pending.pending = true;
  pending.failure = Status::IOError("ventas.dat", FileOperation::kRename, EBUSY);
  EXPECT_EQ(RestoreText(pending, "x"),
            "La restauración de la copia \"x\" quedó a medias. No se pudo reemplazar el archivo \"ventas.dat\": el "
            "archivo está en uso. Se terminará al abrir el programa en esta carpeta, o al ejecutar otra vez "
            "\"quelvaro-datos restaurar\".");
  // Neither a result nor the pending flag is set, so the text comes from the failure: the restore
  // could not be done and the data did not change.
  copies::RestoreOutcome failed;
  failed.failure = Status::IOError("copias/2026-03-14_090000/ventas.dat", FileOperation::kWrite, ENOSPC);
  EXPECT_EQ(
      RestoreText(failed, "x"),
      "No se pudo restaurar la copia \"x\". No se pudo escribir el archivo \"copias/2026-03-14_090000/ventas.dat\": "
      "no queda espacio en el disco. Los datos no cambiaron.");
  copies::RestoreOutcome none;
  none.result = Result::kNotACopy;
  // The reason lies in the copy's own unread status here, and failure stays unset.
  none.copy.unread = Status::IOError("x/manifiesto.txt", FileOperation::kOpen, ENOENT);
  EXPECT_EQ(
      RestoreText(none, "x"),
      "La carpeta \"x\" no es una copia de los datos: le falta un manifiesto completo (\"manifiesto.txt\"). No se "
      "cambió nada.");
  copies::RestoreOutcome later;
  later.result = Result::kNewerForm;
  EXPECT_NE(RestoreText(later, "x").find("es de una versión más nueva del programa"), std::string::npos);
}

}  // namespace
}  // namespace messages
