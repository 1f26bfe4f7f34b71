/*
 * Turns a PDF into plain data that tests can compare, by running command-line tools and parsing
 * what they print. ReadPdf empties the result, then fills pages, layout and fonts from three runs
 * in that order. It stops at the first failure, so a false return can leave the earlier parts
 * filled.
 */
#include "printing/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace printing_testing {
namespace {

// Waits with no time limit (-1) for the start and the end. *output is written only after a normal
// exit with code 0; otherwise *error gets the reason.
bool Run(const QString& program, const QStringList& arguments, QString* output, std::string* error) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(-1)) {
    *error = program.toStdString() + " does not start (package poppler-utils): " + process.errorString().toStdString();
    return false;
  }
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
              QString::fromUtf8(process.readAllStandardError()))
                 .toStdString();
    return false;
  }
  *output = QString::fromUtf8(process.readAllStandardOutput());
  return true;
}

// A missing or malformed attribute gives 0, with no error reported.
double Number(const QXmlStreamAttributes& attributes, const char* name) {
  return attributes.value(QLatin1String(name)).toDouble();
}

}  // namespace

QString PdfText::Words() const {
  QStringList words;
  for (const PdfPage& page : pages) {
    for (const PdfWord& word : page.words) words << word.text;
  }
  return words.join(QLatin1Char(' '));
}

bool ReadPdf(const QString& path, PdfText* text, std::string* error) {
  *text = PdfText();
  QString bbox;
  if (!Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &bbox, error)) {
    return false;
  }
  QXmlStreamReader xml(bbox);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QLatin1String("page")) {
      text->pages.push_back({QSizeF(Number(a, "width"), Number(a, "height")), {}});
    } else if (xml.name() == QLatin1String("word") && !text->pages.empty()) {
      const QRectF box(QPointF(Number(a, "xMin"), Number(a, "yMin")), QPointF(Number(a, "xMax"), Number(a, "yMax")));
      // readElementText moves the reader to the word's end tag, so the attributes were taken
      // before it.
      text->pages.back().words.push_back({xml.readElementText(), box});
    }
  }
  if (xml.hasError()) {
    *error = "pdftotext -bbox gave no XHTML: " + xml.errorString().toStdString();
    return false;
  }
  if (!Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, &text->layout, error)) {
    return false;
  }
  QString fonts;
  if (!Run(QStringLiteral("pdffonts"), {path}, &fonts, error)) return false;
  // name type encoding emb sub uni object-number generation; the type may have spaces.
  const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The first two lines are the column titles and the dashes under them.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (fields.size() < 6) continue;
    // Counted from the end: "F CID TrueType Identity-H yes yes yes 12 0" has 9 fields, so emb is
    // field 4.
    text->fonts.push_back({fields.front(), fields[fields.size() - 5] == QLatin1String("yes")});
  }
  return true;
}

}  // namespace printing_testing
