// The pages of each paper, written as a PDF and read back as a viewer reads it
// (pdftotext, pdffonts): every text of the document there whole and inside the paper's
// margins, numbers right-aligned, tables over several sheets, a roll as long as its
// content, all in the program's own font.

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "printing/pdf_text.h"
#include "printing/sample_documents.h"
#include "support/scratch_dir.h"
#include "ui/page_layout.h"
#include "ui/qt_printer.h"

namespace printing_testing {
namespace {

using controls::Paper;
using controls::PrintDocument;

struct PaperCase {
  const char* name;
  Paper paper;
  double width_mm;
  double height_mm;  // 0: as long as the content
  double left_mm, top_mm, right_mm, bottom_mm;
};

const PaperCase kPapers[] = {
    {"A4", Paper::kA4, 210, 297, 18, 15, 18, 15},
    {"A5", Paper::kA5, 148, 210, 12, 10, 12, 10},
    {"Roll80mm", Paper::kRoll80mm, 80, 0, 4, 4, 4, 10},
};

// A point or so of slack: pdftotext measures a glyph's box from the font's bounds.
constexpr double kSlackMm = 0.5;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The words of a text as pdftotext splits them; a label's colon, which the page adds,
// does not count.
QStringList WordsOf(const QString& text) {
  QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (QString& word : words) {
    if (word.size() > 1 && word.endsWith(QLatin1Char(':'))) word.chop(1);
  }
  return words;
}

QString Collapsed(const QString& text) { return WordsOf(text).join(QLatin1Char(' ')); }

void PrintTo(const PaperCase& paper, std::ostream* os) { *os << paper.name; }

class PaperTest : public testing::TestWithParam<PaperCase> {
 protected:
  PdfText Written(const PrintDocument& document) {
    ui::QtPrinter printer(nullptr);
    const std::string path = (dir_.path() / "factura.pdf").string();
    const storage::Status status = printer.WritePdf(document, GetParam().paper, path);
    EXPECT_TRUE(status.ok()) << status.ToString();
    PdfText text;
    std::string error;
    EXPECT_TRUE(ReadPdf(Q(path), &text, &error)) << error;
    return text;
  }

  // Every word inside the paint area of its page, and the pages of the paper's size.
  void ExpectAllWithinMargins(const PdfText& text) {
    const PaperCase& p = GetParam();
    ASSERT_FALSE(text.pages.empty());
    for (size_t n = 0; n < text.pages.size(); ++n) {
      const PdfPage& page = text.pages[n];
      EXPECT_NEAR(Mm(page.size.width()), p.width_mm, 0.2) << "page " << n + 1;
      if (p.height_mm > 0) {
        EXPECT_NEAR(Mm(page.size.height()), p.height_mm, 0.2) << "page " << n + 1;
      }
      const double right = Mm(page.size.width()) - p.right_mm + kSlackMm;
      const double bottom = Mm(page.size.height()) - p.bottom_mm + kSlackMm;
      for (const PdfWord& word : page.words) {
        EXPECT_GE(Mm(word.box.left()), p.left_mm - kSlackMm) << word.text.toStdString() << " on page " << n + 1;
        EXPECT_LE(Mm(word.box.right()), right) << word.text.toStdString() << " on page " << n + 1;
        EXPECT_GE(Mm(word.box.top()), p.top_mm - kSlackMm) << word.text.toStdString() << " on page " << n + 1;
        EXPECT_LE(Mm(word.box.bottom()), bottom) << word.text.toStdString() << " on page " << n + 1;
      }
    }
  }

  // Each word of the document's texts as often as they hold it, and no other word than
  // those and the pages' numbers.
  static void ExpectEveryWordOnce(const PrintDocument& document, const PdfText& text, bool titles_repeat = false) {
    QMap<QString, int> expected;
    for (const std::string& part : TextsOf(document)) {
      for (const QString& word : WordsOf(Q(part))) ++expected[word];
    }
    QMap<QString, int> found;
    for (const PdfPage& page : text.pages) {
      // "Página 2 de 5", a sheet's number, is the page's and not the document's.
      for (size_t w = 0; w < page.words.size(); ++w) {
        if (page.words[w].text == QStringLiteral("Página") && w + 3 < page.words.size()) {
          w += 3;
          continue;
        }
        for (const QString& word : WordsOf(page.words[w].text)) ++found[word];
      }
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      // A table set as "column: value" lines shows its column titles with every row.
      if (titles_repeat) {
        EXPECT_GE(found.value(it.key()), it.value()) << "\"" << it.key().toStdString() << "\"";
      } else {
        EXPECT_EQ(found.value(it.key()), it.value()) << "\"" << it.key().toStdString() << "\"";
      }
    }
    for (auto it = found.begin(); it != found.end(); ++it) {
      EXPECT_TRUE(expected.contains(it.key())) << "not in the document: " << it.key().toStdString();
    }
  }

  static std::vector<PdfWord> Find(const PdfText& text, const QString& wanted) {
    std::vector<PdfWord> found;
    for (const PdfPage& page : text.pages) {
      for (const PdfWord& word : page.words) {
        if (word.text == wanted) found.push_back(word);
      }
    }
    return found;
  }

  testing_support::ScratchDir dir_;
};

TEST_P(PaperTest, AnInvoiceOfTenLinesShowsEveryTextWholeInsideTheMargins) {
  const PrintDocument invoice = SampleInvoice(10);
  const PdfText text = Written(invoice);
  ExpectEveryWordOnce(invoice, text);
  ExpectAllWithinMargins(text);
  ASSERT_EQ(text.pages.size(), 1u);

  const QString layout = text.layout;
  const QString collapsed = Collapsed(layout);
  // The header line by line, the long one wrapped and read on.
  for (const std::string& line : SampleHeader()) EXPECT_TRUE(collapsed.contains(Collapsed(Q(line)))) << line;
  EXPECT_TRUE(collapsed.startsWith(Collapsed(Q(SampleHeader()[0])))) << collapsed.toStdString();
  EXPECT_TRUE(collapsed.contains(QStringLiteral("Cliente Zúñiga Peñalba")));
  // Each row on its line: the quantity, the product's first word, the price and the subtotal.
  const QStringList lines = layout.split(QLatin1Char('\n'));
  for (const auto& row : invoice.tables[0].rows) {
    const QString pattern =
        QStringLiteral("^\\s*%1\\s+%2\\s.*\\s%3\\s+%4\\s*$")
            .arg(QRegularExpression::escape(Q(row[0])), QRegularExpression::escape(WordsOf(Q(row[1])).first()),
                 QRegularExpression::escape(Q(row[2])), QRegularExpression::escape(Q(row[3])));
    EXPECT_EQ(lines.filter(QRegularExpression(pattern)).size(), 1) << pattern.toStdString() << "\n"
                                                                   << layout.toStdString();
  }
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*Total\\s+1234\\.5\\s*$"))).size(), 1)
      << layout.toStdString();
}

TEST_P(PaperTest, NumbersStandRightAlignedAndTheTotalAtTheRightMargin) {
  const PrintDocument invoice = SampleInvoice(10);
  const PdfText text = Written(invoice);
  std::vector<double> subtotal_ends;
  for (const auto& row : invoice.tables[0].rows) {
    const std::vector<PdfWord> found = Find(text, Q(row[3]));
    ASSERT_EQ(found.size(), 1u) << row[3];
    subtotal_ends.push_back(found[0].box.right());
  }
  const std::vector<PdfWord> title = Find(text, QStringLiteral("Subtotal"));
  ASSERT_EQ(title.size(), 1u);
  const std::vector<PdfWord> total = Find(text, QStringLiteral("1234.5"));
  ASSERT_EQ(total.size(), 1u);
  const double right_margin = Mm(text.pages[0].size.width()) - GetParam().right_mm;
  for (double end : subtotal_ends) {
    EXPECT_NEAR(Mm(end), right_margin, kSlackMm);
    EXPECT_NEAR(end, title[0].box.right(), 0.5);  // points
  }
  EXPECT_NEAR(Mm(total[0].box.right()), right_margin, kSlackMm);
}

TEST_P(PaperTest, AWordLongerThanItsColumnGoesOnOverLinesNeverCut) {
  PrintDocument invoice = SampleInvoice(2);
  invoice.tables[0].rows[1][1] = kUnbrokenWord;
  invoice.header.push_back(kUnbrokenWord + std::string(kUnbrokenWord));
  const PdfText text = Written(invoice);
  ExpectAllWithinMargins(text);
  // The header's piece first, then the cell's, each read on in order.
  const QString word = QString::fromUtf8(kUnbrokenWord);
  const QRegularExpression piece_of_it(QStringLiteral("^[Ññ]+$"));
  QString pieces;
  for (const PdfWord& piece : text.pages[0].words) {
    if (piece_of_it.match(piece.text).hasMatch()) pieces += piece.text;
  }
  EXPECT_EQ(pieces, word + word + word);
}

TEST_P(PaperTest, ATableWiderThanThePaperShowsEveryCellWhole) {
  PrintDocument wide;
  wide.title = "Productos";
  controls::PrintTable table;
  for (const char* title :
       {"Código", "Descripción", "Proveedor", "Teléfono", "Rubro", "Vencimiento", "Precio", "Stock"}) {
    table.columns.push_back({title, std::string(title) == "Precio" || std::string(title) == "Stock"});
  }
  table.rows = {
      {"V001", "Vacuna triple felina", "Laboratorios Peñalba", "0341 15512", "Vacunas", "31/12/2026", "12.5", "10"},
      {"A002", kLongProduct, "Distribuidora del Sur", "0341 15513", "Higiene", "", "3.75", "20"}};
  wide.tables.push_back(table);
  const PdfText text = Written(wide);
  ExpectAllWithinMargins(text);
  ExpectEveryWordOnce(wide, text, /*titles_repeat=*/true);
  if (GetParam().paper == Paper::kA4) {
    // Side by side, the texts wrapped in their columns.
    EXPECT_TRUE(
        text.layout.contains(QRegularExpression(QStringLiteral("V001\\s+Vacuna triple felina\\s+Laboratorios"))))
        << text.layout.toStdString();
  } else {
    // One cell a line, after its column's title.
    EXPECT_TRUE(text.layout.contains(QStringLiteral("Proveedor: Laboratorios Peñalba"))) << text.layout.toStdString();
    EXPECT_TRUE(text.layout.contains(QStringLiteral("Stock: 20")));
  }
}

TEST_P(PaperTest, TheDaysCloseAndAnyHeaderless) {
  PrintDocument close = SampleClose();
  close.header.clear();
  const PdfText text = Written(close);
  ExpectEveryWordOnce(close, text);
  ExpectAllWithinMargins(text);
  // Without a header the title comes first.
  EXPECT_TRUE(Collapsed(text.layout).startsWith(QStringLiteral("Cierre del día 03/01/2027")))
      << text.layout.toStdString();
  EXPECT_TRUE(text.layout.contains(QRegularExpression(QStringLiteral("Efectivo\\s+7\\s+310\\.5"))));
}

TEST_P(PaperTest, ALongListGoesOnOverPagesEachRowWholeOnOne) {
  const PrintDocument expiry = SampleExpiry(150);
  const PdfText text = Written(expiry);
  ExpectEveryWordOnce(expiry, text, /*titles_repeat=*/true);
  ExpectAllWithinMargins(text);
  const PaperCase& p = GetParam();
  const size_t pages = text.pages.size();
  if (p.height_mm == 0) {
    EXPECT_EQ(pages, 1u) << "a roll is one page";
    EXPECT_GT(Mm(text.pages[0].size.height()), 297);
    EXPECT_TRUE(Find(text, QStringLiteral("Página")).empty());
  } else {
    EXPECT_GT(pages, 2u);
  }
  for (size_t n = 0; n < pages; ++n) {
    const PdfPage& page = text.pages[n];
    auto on_page = [&](const QString& wanted) {
      std::vector<PdfWord> found;
      for (const PdfWord& word : page.words) {
        if (word.text == wanted) found.push_back(word);
      }
      return found;
    };
    if (p.height_mm > 0) {
      // Its number at its foot, at the right.
      const QString number = Collapsed(text.layout.split(QLatin1Char('\f'))[static_cast<qsizetype>(n)]);
      EXPECT_TRUE(number.endsWith(QStringLiteral("Página %1 de %2").arg(n + 1).arg(pages))) << number.toStdString();
    }
    // Every page with rows of the table starts them under its column titles.
    bool rows = false;
    for (int r = 1; r <= 150; ++r) rows = rows || !on_page(QStringLiteral("P%1").arg(r)).empty();
    if (rows) {
      EXPECT_FALSE(on_page(QStringLiteral("Vencimiento")).empty()) << "page " << n + 1;
    }
  }
  // A row's code and stock side by side, and its product's last word on the same page.
  for (int r = 1; r <= 150; ++r) {
    const std::vector<PdfWord> code = Find(text, QStringLiteral("P%1").arg(r));
    const std::vector<PdfWord> stock = Find(text, QString::number(1000 + r));
    ASSERT_EQ(code.size(), 1u) << r;
    ASSERT_EQ(stock.size(), 1u) << r;
    EXPECT_NEAR(code[0].box.bottom(), stock[0].box.bottom(), 0.5) << r;
  }
  for (size_t n = 0; n < pages; ++n) {
    for (int r = 1; r <= 150; ++r) {
      const QStringList parts = {QStringLiteral("P%1").arg(r), QStringLiteral("L%1").arg(r), QString::number(1000 + r)};
      int here = 0;
      for (const PdfWord& word : text.pages[n].words) here += parts.contains(word.text) ? 1 : 0;
      EXPECT_TRUE(here == 0 || here == 3) << "row " << r << " split at page " << n + 1;
    }
  }
}

// However many rows come before it, a table's title and column titles never end a sheet:
// they go on to the next with its first row.
TEST_P(PaperTest, ATableStartsWithItsFirstRowOnTheSameSheet) {
  if (GetParam().height_mm == 0) GTEST_SKIP() << "a roll is one page";
  int breaks = 0;
  for (int rows = 20; rows <= 70; ++rows) {
    const PdfText text = Written(SampleExpiry(rows));
    breaks += static_cast<int>(text.pages.size()) - 1;
    for (size_t n = 0; n < text.pages.size(); ++n) {
      bool title = false;
      bool first_row = false;
      for (const PdfWord& word : text.pages[n].words) {
        title = title || word.text == QStringLiteral("Fechas");
        first_row = first_row || word.text == QStringLiteral("X1");
      }
      EXPECT_EQ(title, first_row) << rows << " rows, page " << n + 1;
    }
  }
  EXPECT_GT(breaks, 0);
}

TEST_P(PaperTest, TheFontIsTheProgramsOwnEmbedded) {
  const PdfText text = Written(SampleInvoice(3));
  ASSERT_FALSE(text.fonts.empty());
  for (const PdfFont& font : text.fonts) {
    EXPECT_EQ(font.name.section(QLatin1Char('+'), -1), QStringLiteral("LiberationSans")) << font.name.toStdString();
    EXPECT_TRUE(font.embedded) << font.name.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperTest, testing::ValuesIn(kPapers),
                         [](const testing::TestParamInfo<PaperCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace printing_testing
