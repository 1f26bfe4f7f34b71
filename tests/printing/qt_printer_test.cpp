// The printer of the windows in Qt: the print dialog given the document's paper and the
// document printed on the paper chosen there (a printer printing to a PDF file stands
// for a real one), the dialog for a file to save, and a PDF written whole or not at all,
// the file that was there left as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printing/pdf_text.h"
#include "printing/sample_documents.h"
#include "support/fault_injecting_file_system.h"
#include "support/scratch_dir.h"
#include "ui/page_layout.h"
#include "ui/qt_printer.h"

namespace printing_testing {
namespace {

using controls::Paper;
using testing_support::Bytes;
using testing_support::Call;
using testing_support::FaultInjectingFileSystem;
using testing_support::FaultKind;
using testing_support::FilesHere;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

QString Q(const std::string& text) { return QString::fromStdString(text); }

PdfText Read(const std::string& path) {
  PdfText text;
  std::string error;
  EXPECT_TRUE(ReadPdf(Q(path), &text, &error)) << error;
  return text;
}

double WidthMm(const QPageLayout& layout) { return layout.fullRect(QPageLayout::Millimeter).width(); }

// Runs `act` on the first modal dialog of type T that the code under test opens, once
// the event loop of its exec() runs.
template <typename T>
void WhenShown(std::function<void(T*)> act) {
  auto timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start();
}

struct PrintCase {
  const char* name;
  Paper asked;
  std::optional<QPageSize> chosen;  // what the user picks in the dialog; nothing: keeps the paper offered
  double width_mm;                  // of the printed page
  bool roll;                        // as long as its content
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

const PrintCase kPrintCases[] = {
    {"A4AsOffered", Paper::kA4, std::nullopt, 210, false},
    {"A5AsOffered", Paper::kA5, std::nullopt, 148, false},
    {"RollAsOffered", Paper::kRoll80mm, std::nullopt, 80, true},
    {"A4ThenA5Chosen", Paper::kA4, QPageSize(QPageSize::A5), 148, false},
    {"RollThenLetterChosen", Paper::kRoll80mm, QPageSize(QPageSize::Letter), 215.9, false},
    {"A4ThenA57mmRollChosen", Paper::kA4, QPageSize(QSizeF(57, 200), QPageSize::Millimeter), 57, true},
};

class PrintTest : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, TheDialogOffersTheDocumentsPaperAndThePageIsTheOneChosen) {
  ScratchDir dir;
  const std::string output = (dir.path() / "impreso.pdf").string();
  std::optional<QPageLayout> offered;
  ui::QtPrinter printer(nullptr, storage::RealFileSystem(), [&](QPrinter& p) {
    offered = p.pageLayout();
    p.setOutputFileName(Q(output));
    if (GetParam().chosen) p.setPageSize(*GetParam().chosen);
    return true;
  });
  bool printed = false;
  const storage::Status status = printer.Print(SampleInvoice(10), GetParam().asked, &printed);
  ASSERT_TRUE(status.ok()) << status.ToString();
  EXPECT_TRUE(printed);
  ASSERT_TRUE(offered.has_value());
  EXPECT_TRUE(offered->pageSize().isEquivalentTo(ui::PageLayoutFor(GetParam().asked).pageSize()))
      << offered->pageSize().name().toStdString();

  const PdfText text = Read(output);
  ASSERT_EQ(text.pages.size(), 1u);
  EXPECT_NEAR(Mm(text.pages[0].size.width()), GetParam().width_mm, 0.2);
  if (GetParam().roll) {
    // As long as its content and the margin below it.
    double bottom = 0;
    for (const PdfWord& word : text.pages[0].words) bottom = std::max(bottom, word.box.bottom());
    EXPECT_NEAR(Mm(text.pages[0].size.height() - bottom), 11, 1.5);
  } else if (GetParam().chosen) {
    EXPECT_NEAR(text.pages[0].size.height(), GetParam().chosen->size(QPageSize::Point).height(), 0.5);
  }
  const QString words = text.Words();
  for (const char* wanted : {"Factura", "1234", "Zúñiga", "Antiparasitario", "Ñandú", "110.25", "1234.5"}) {
    EXPECT_TRUE(words.contains(QString::fromUtf8(wanted))) << wanted;
  }
  for (const PdfWord& word : text.pages[0].words) {
    EXPECT_LE(word.box.right(), text.pages[0].size.width()) << word.text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintTest, testing::ValuesIn(kPrintCases),
                         [](const testing::TestParamInfo<PrintCase>& p) { return std::string(p.param.name); });

TEST(PrintDialogTest, CancelledPrintsNothing) {
  ScratchDir dir;
  ui::QtPrinter printer(nullptr, storage::RealFileSystem(), [&](QPrinter& p) {
    p.setOutputFileName(QStringLiteral("impreso.pdf"));
    return false;
  });
  bool printed = true;
  EXPECT_TRUE(printer.Print(SampleInvoice(2), Paper::kA4, &printed).ok());
  EXPECT_FALSE(printed);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{});
}

TEST(PrintDialogTest, APrinterThatCannotStartIsNamed) {
  ScratchDir dir;
  const std::string output = (dir.path() / "no-hay-carpeta" / "impreso.pdf").string();
  ui::QtPrinter printer(nullptr, storage::RealFileSystem(), [&](QPrinter& p) {
    p.setOutputFileName(Q(output));
    return true;
  });
  bool printed = true;
  const storage::Status status = printer.Print(SampleInvoice(2), Paper::kA5, &printed);
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(printed);
  EXPECT_EQ(status.file(), output);
  EXPECT_EQ(status.error_code(), EIO);
}

// Qt's own dialog, as the program shows it (no printer here: it offers printing to a
// file), accepted as it comes: the paper it was given is the one printed on.
TEST(PrintDialogTest, QtsDialogKeepsThePaperItWasGiven) {
  for (Paper paper : {Paper::kA5, Paper::kRoll80mm}) {
    ScratchDir dir;
    const std::string output = (dir.path() / "impreso.pdf").string();
    bool shown = false;
    ui::QtPrinter printer(nullptr, storage::RealFileSystem(), [&](QPrinter& p) {
      p.setOutputFileName(Q(output));
      WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        shown = true;
        dialog->accept();
      });
      return ui::QtPrinter::ShowPrintDialog(nullptr, p);
    });
    bool printed = false;
    const storage::Status status = printer.Print(SampleClose(), paper, &printed);
    ASSERT_TRUE(status.ok()) << status.ToString();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(printed);
    const PdfText text = Read(output);
    ASSERT_EQ(text.pages.size(), 1u);
    EXPECT_NEAR(Mm(text.pages[0].size.width()), WidthMm(ui::PageLayoutFor(paper)), 0.2);
    EXPECT_TRUE(text.Words().contains(QStringLiteral("Cierre del día")));
  }
}

// The user's documents, then the folder last chosen; the name offered, ".pdf" added to
// a name typed without it.
TEST(SaveFileTest, OffersTheNameInTheDocumentsThenInTheFolderLastChosen) {
  ScratchDir dir;
  const std::filesystem::path documents = dir.path() / "Documents";
  const std::filesystem::path elsewhere = dir.path() / "otra carpeta";
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(elsewhere);
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(dir.path().string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.path() / "config").string()));

  ui::QtPrinter printer(nullptr);
  std::vector<QString> offered;
  auto choose = [&](const std::string& suggested, std::function<void(QFileDialog*)> act, std::string* path) {
    WhenShown<QFileDialog>([&, act](QFileDialog* dialog) {
      offered.push_back(dialog->selectedFiles().value(0));
      act(dialog);
    });
    return printer.ChooseSaveFile(suggested, path);
  };
  std::string path;
  EXPECT_TRUE(choose(
      "factura-7.pdf",
      [&](QFileDialog* d) {
        d->setDirectory(Q(elsewhere.string()));
        QLineEdit* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("copia"));
        static_cast<QDialog*>(d)->accept();  // QFileDialog's own, which takes the typed name
      },
      &path));
  EXPECT_EQ(path, (elsewhere / "copia.pdf").string());
  EXPECT_FALSE(choose(
      "factura-8.pdf", [](QFileDialog* d) { d->reject(); }, &path));
  qputenv("HOME", home);
  if (config.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", config);
  }
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], Q((documents / "factura-7.pdf").string()));
  EXPECT_EQ(offered[1], Q((elsewhere / "factura-8.pdf").string()));
}

// A PDF written over a file of that name, and over nothing; a file the user keeps
// beside it under the name the temporary file would take first is left alone.
TEST(WritePdfTest, ReplacesTheFileWholeAndLeavesNothingElse) {
  ScratchDir dir;
  WriteBytes("factura-3.pdf", Bytes("la factura de antes"));
  WriteBytes("factura-3.pdf.nuevo", Bytes("del usuario"));
  ui::QtPrinter printer(nullptr);
  ASSERT_TRUE(printer.WritePdf(SampleInvoice(3), Paper::kA5, "factura-3.pdf").ok());
  ASSERT_TRUE(printer.WritePdf(SampleClose(), Paper::kA4, "cierre.pdf").ok());
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"cierre.pdf", "factura-3.pdf", "factura-3.pdf.nuevo"}));
  EXPECT_EQ(ReadBytes("factura-3.pdf.nuevo"), Bytes("del usuario"));
  EXPECT_TRUE(Read("factura-3.pdf").Words().contains(QStringLiteral("Factura Nº 1234")));
  EXPECT_TRUE(Read("cierre.pdf").Words().contains(QStringLiteral("Cierre del día")));
}

struct FailureCase {
  const char* name;
  testing_support::Fault fault;
  bool replaced;  // the new PDF took the file's place, and only its flush failed
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"AFolderThatCannotBeWritten", {FaultKind::kFailOnce, 1, EACCES, 0, Call::kOpen}, false},
    {"AFullDisk", {FaultKind::kDiskFull, 1, ENOSPC, 0, Call::kWrite}, false},
    {"AWriteCutShort", {FaultKind::kShortWrite, 1, EIO, 1000, Call::kWrite}, false},
    {"AFlushThatFails", {FaultKind::kFailOnce, 1, EIO, 0, Call::kFlush}, false},
    {"ARenameRefused", {FaultKind::kFailOnce, 1, EBUSY, 0, Call::kRename}, false},
    {"TheFolderNotFlushedAfterTheRename", {FaultKind::kFailOnce, 1, EIO, 0, Call::kSyncFolder}, true},
};

class WritePdfFailureTest : public testing::TestWithParam<FailureCase> {};

// The failure names the file the user chose with the system's reason; that file holds
// what it held (or, once renamed, the whole new PDF), and no temporary file is left.
TEST_P(WritePdfFailureTest, LeavesTheFileThatWasThereAsItWas) {
  ScratchDir dir;
  const auto before = Bytes("%PDF-1.4 la factura de antes");
  WriteBytes("factura-3.pdf", before);
  FaultInjectingFileSystem fs;
  fs.Arm(GetParam().fault);
  ui::QtPrinter printer(nullptr, fs);
  const storage::Status status = printer.WritePdf(SampleInvoice(10), Paper::kRoll80mm, "factura-3.pdf");
  EXPECT_TRUE(fs.fault_fired());
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.file(), "factura-3.pdf");
  EXPECT_EQ(status.error_code(), GetParam().fault.error);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"factura-3.pdf"});
  if (GetParam().replaced) {
    EXPECT_TRUE(Read("factura-3.pdf").Words().contains(QStringLiteral("Factura Nº 1234")));
  } else {
    EXPECT_EQ(ReadBytes("factura-3.pdf"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, WritePdfFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace printing_testing
