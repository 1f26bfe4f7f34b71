// The Windows error codes that file calls give, each with the reason the user reads.
// The table is plain code, so it is checked on every system.
#include "storage/windows_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "storage/status.h"

namespace storage {
namespace {

struct WindowsErrorCase {
  // Windows reports its error codes as unsigned 32-bit values, so the width matches.
  uint32_t windows_error;
  const char* reason;
};

void PrintTo(const WindowsErrorCase& c, std::ostream* out) { *out << "Windows error " << c.windows_error; }

class WindowsErrorReason : public ::testing::TestWithParam<WindowsErrorCase> {};

// Two steps are tested as one: the Windows number is turned into the program's error code, and
// that code into the text. A wrong mapping in either step shows up as the wrong sentence.
TEST_P(WindowsErrorReason, IsTheSpanishReasonOfItsKind) {
  EXPECT_EQ(SpanishErrorReason(ErrorCodeFromWindows(GetParam().windows_error)), GetParam().reason);
}

// Several numbers may share one reason: 39, 112 and 1295 all say that the disk is full, and 2 and
// 3 both say that the file does not exist. A number without its own entry keeps its value in the
// text, as 1234 does, so the user can still report it. The numbers are distinct, which lets them
// serve as test names.
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsErrorReason,
    ::testing::Values(WindowsErrorCase{2, "el archivo no existe"},      // ERROR_FILE_NOT_FOUND
                      WindowsErrorCase{3, "el archivo no existe"},      // ERROR_PATH_NOT_FOUND
                      WindowsErrorCase{5, "no tiene permiso para usar el archivo o la carpeta"},
                      WindowsErrorCase{19, "la carpeta es de solo lectura"},      // ERROR_WRITE_PROTECT
                      WindowsErrorCase{32, "el archivo está en uso"},             // ERROR_SHARING_VIOLATION
                      WindowsErrorCase{33, "el archivo está bloqueado por otro programa"},  // ERROR_LOCK_VIOLATION
                      WindowsErrorCase{39, "no queda espacio en el disco"},       // ERROR_HANDLE_DISK_FULL
                      WindowsErrorCase{112, "no queda espacio en el disco"},      // ERROR_DISK_FULL
                      WindowsErrorCase{1295, "no queda espacio en el disco"},     // ERROR_DISK_QUOTA_EXCEEDED
                      WindowsErrorCase{183, "ya existe un archivo con ese nombre"},  // ERROR_ALREADY_EXISTS
                      WindowsErrorCase{206, "el nombre del archivo es demasiado largo"},
                      WindowsErrorCase{64, "error de lectura o escritura en el disco"},  // ERROR_NETNAME_DELETED
                      WindowsErrorCase{1392, "el archivo está dañado"},           // ERROR_FILE_CORRUPT
                      WindowsErrorCase{1234, "error de Windows 1234"}),           // none of the above
    [](const ::testing::TestParamInfo<WindowsErrorCase>& info) { return std::to_string(info.param.windows_error); });

TEST(WindowsError, NamesTheFileAndTheReasonInTheMessage) {
  // Code 112 goes through the same mapping as in the table; the operation supplies the verb
  // "escribir", and the file name is put in quotes before the reason.
  const Status status = Status::IOError("productos.dat", FileOperation::kWrite, ErrorCodeFromWindows(112));
  EXPECT_EQ(status.Message(), "No se pudo escribir el archivo \"productos.dat\": no queda espacio en el disco.");
}

}  // namespace
}  // namespace storage
