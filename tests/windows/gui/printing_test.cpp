// Printing and PDF in the Windows build, run under Wine in the installed program's folder
// (tests/windows/gui_test.py): its Qt6PrintSupport.dll, the program's own font and the
// Windows file system. The PDFs go to the folder that QUELVARO_TEST_PDF_FOLDER names (a
// Windows path), where the test reads them back with pdftotext; what can be judged here,
// the statuses and the files left, is judged here.

#include <windows.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QString>
#include <cerrno>
#include <string>

#include "printing/sample_documents.h"
#include "ui/qt_printer.h"

namespace {

using controls::Paper;

// The folder, as UTF-8 with Windows' separators.
std::string Folder() {
  const QString folder = qEnvironmentVariable("QUELVARO_TEST_PDF_FOLDER");
  return folder.toStdString();
}

std::wstring Wide(const std::string& utf8) { return QString::fromStdString(utf8).toStdWString(); }

void WriteText(const std::string& path, const std::string& text) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
  file.write(text.data(), static_cast<qint64>(text.size()));
}

std::string ReadText(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

class WindowsPdfTest : public testing::Test {
 protected:
  void SetUp() override {
    if (Folder().empty()) GTEST_SKIP() << "QUELVARO_TEST_PDF_FOLDER names no folder";
  }
};

// An invoice of ten lines on each paper; the A4 one written over a file of that name.
TEST_F(WindowsPdfTest, EachPaperWrittenWhole) {
  ui::QtPrinter printer(nullptr);
  const std::string a4 = Folder() + "\\factura-A4.pdf";
  WriteText(a4, "la factura de antes");
  const struct {
    Paper paper;
    const char* file;
  } papers[] = {{Paper::kA4, "factura-A4.pdf"}, {Paper::kA5, "factura-A5.pdf"}, {Paper::kRoll80mm, "factura-80mm.pdf"}};
  for (const auto& p : papers) {
    const std::string path = Folder() + "\\" + p.file;
    const storage::Status status = printer.WritePdf(printing_testing::SampleInvoice(10), p.paper, path);
    EXPECT_TRUE(status.ok()) << path << ": " << status.ToString();
    EXPECT_FALSE(Exists(path + ".nuevo")) << path;
  }
  EXPECT_EQ(ReadText(a4).rfind("%PDF-", 0), 0u);
}

// A printer that prints to a file stands for one: the day's close on the roll.
TEST_F(WindowsPdfTest, PrintedOnThePaperGiven) {
  const std::string path = Folder() + "\\cierre-impreso.pdf";
  ui::QtPrinter printer(nullptr, storage::RealFileSystem(), [&](QPrinter& p) {
    p.setOutputFileName(QString::fromStdString(path));
    return true;
  });
  bool printed = false;
  const storage::Status status = printer.Print(printing_testing::SampleClose(), Paper::kRoll80mm, &printed);
  EXPECT_TRUE(status.ok()) << status.ToString();
  EXPECT_TRUE(printed);
  EXPECT_TRUE(Exists(path));
}

// Windows refuses to replace a read-only file, and a folder that is not there takes no
// file: each is said, naming the file chosen, and what was there stays.
TEST_F(WindowsPdfTest, AFileThatCannotBeWrittenIsLeftAsItWas) {
  ui::QtPrinter printer(nullptr);
  const std::string kept = Folder() + "\\solo-lectura.pdf";
  WriteText(kept, "la de antes");
  ASSERT_TRUE(SetFileAttributesW(Wide(kept).c_str(), FILE_ATTRIBUTE_READONLY));
  storage::Status status = printer.WritePdf(printing_testing::SampleInvoice(1), Paper::kA4, kept);
  SetFileAttributesW(Wide(kept).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.file(), kept);
  EXPECT_EQ(status.error_code(), EACCES);
  EXPECT_EQ(ReadText(kept), "la de antes");
  EXPECT_FALSE(Exists(kept + ".nuevo"));
  DeleteFileW(Wide(kept).c_str());

  const std::string nowhere = Folder() + "\\no-hay-carpeta\\factura.pdf";
  status = printer.WritePdf(printing_testing::SampleInvoice(1), Paper::kA4, nowhere);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.file(), nowhere);
  EXPECT_EQ(status.error_code(), ENOENT);
}

}  // namespace
