#pragma once
// A PrintDocument set on paper: the same pages for a printer and for a PDF. Every text is
// wrapped to the width it has (at the spaces, or anywhere inside a word longer than the
// line), never cut: a long product name takes two lines of its column, a table with more
// columns than the paper's width holds is set one row after another as "column: value"
// lines, and what does not fit on a sheet goes on the next, the table's column titles
// again at its top. A receipt roll is one page as long as its content. The font is the
// program's own (application_font.h), so that a page measures the same on every system.

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "controls/printer.h"

namespace ui {

// The page of each paper with the margins of its kind. A page narrower than 100 mm is a
// roll's, set in small type with the totals across its width; others are sheets, in a
// smaller type below 180 mm (A5) than above (A4).
QPageLayout PageLayoutFor(controls::Paper paper);

// A roll's page is as long as its content, up to this; a longer document goes on as
// many pages of this length as it needs.
inline constexpr double kLongestRollPageMm = 2000;

// The font of the pages at a size: the program's own family where the system or its
// built-in copy gives it, else the windows' font.
QFont PageFont(double point_size);

// One line of text on a page: line `line` of `layout`, drawn with the layout's top-left
// corner at `origin` (the line itself sits lower, at its own place in the layout).
struct PlacedLine {
  std::shared_ptr<QTextLayout> layout;
  int line = 0;
  QPointF origin;
  // Where the line's ink may be, in the page's paint area (for the tests).
  QRectF Box() const;
  QString Text() const;
};

struct PlacedRule {
  double y = 0;  // across the paint area at this height
  double x1 = 0;
  double x2 = 0;
};

struct LaidOutPage {
  std::vector<PlacedLine> lines;
  std::vector<PlacedRule> rules;
};

struct LaidOutDocument {
  std::vector<LaidOutPage> pages;
  double content_height = 0;  // of the last page, in the device's pixels
};

// Lays `document` out across the paint area of `page` on `device`, whose resolution and
// fonts measure the text, in pages of `page_height` of the device's pixels (0: one page
// as long as the content). The page's width says how: a roll's in small type with the
// totals across its width and no page numbers, a sheet's with its number at its foot
// when there is more than one.
LaidOutDocument LayOut(const controls::PrintDocument& document, QPaintDevice& device, const QPageLayout& page,
                       double page_height);

// Lays `document` out for the paper that `device` has, in the margins of its kind (a
// printer's least where they are wider; a roll's page made as long as its content
// first), and paints it there, a page after another. False when the device refused to
// start, or to take a new page or the end.
bool PrintOn(const controls::PrintDocument& document, QPagedPaintDevice& device);

}  // namespace ui
