#pragma once
// What poppler-utils (pdftotext, pdffonts) read in a PDF: the words with their places,
// the text as laid out, and the fonts. They read it as a viewer would, so a text that a
// page cuts off, or that lies outside the page, shows there.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace printing_testing {

struct PdfWord {
  QString text;
  QRectF box;  // in points, from the page's top-left corner
};

struct PdfPage {
  QSizeF size;  // in points
  std::vector<PdfWord> words;
};

struct PdfFont {
  QString name;  // with the subset's prefix: "ABCDEF+LiberationSans"
  bool embedded = false;
};

struct PdfText {
  std::vector<PdfPage> pages;
  // pdftotext -layout: the lines as the page shows them, pages after a form feed.
  QString layout;
  std::vector<PdfFont> fonts;
  // Every word of every page in their order, one space between them.
  QString Words() const;
};

// Reads the PDF at `path`; false, with the reason in *error, when a tool is missing or
// does not take the file as a PDF.
bool ReadPdf(const QString& path, PdfText* text, std::string* error);

// The millimetres of a length in points.
inline double Mm(double points) { return points * 25.4 / 72; }

}  // namespace printing_testing
