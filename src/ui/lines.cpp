/*
 * Keeps line segments, converted from twips to pixels as they are added, and paints them all on
 * each paint event.
 */
#include "ui/lines.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

#include "ui/twips.h"

namespace ui {

QtLines::QtLines(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void QtLines::AddLineTwips(int x1, int y1, int x2, int y2) {
  const QLine line(TwipsToPixels(x1), TwipsToPixels(y1), TwipsToPixels(x2), TwipsToPixels(y2));
  lines_.append(line);
  int right = 0;
  int bottom = 0;
  for (const QLine& drawn : lines_) {
    right = std::max({right, drawn.x1(), drawn.x2()});
    bottom = std::max({bottom, drawn.y1(), drawn.y2()});
  }
  // Painting is clipped to the widget, so it grows to hold the farthest end: pixel 100 needs a
  // width of 101, hence the + 1.
  setGeometry(0, 0, right + 1, bottom + 1);
  update();
}

void QtLines::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  for (const QLine& line : lines_) painter.drawLine(line);
}

}  // namespace ui
