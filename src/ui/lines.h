#pragma once

#include <QLine>
#include <QList>
#include <QWidget>

namespace ui {

// Straight black lines one pixel wide, drawn on the window under its controls, as
// drawing on the window's own surface would. Transparent to the mouse.
class QtLines : public QWidget {
  Q_OBJECT

 public:
  explicit QtLines(QWidget* parent = nullptr);

  // From (x1, y1) to (x2, y2), both ends drawn, in twips of the window's client area.
  void AddLineTwips(int x1, int y1, int x2, int y2);
  const QList<QLine>& pixel_lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QLine> lines_;
};

}  // namespace ui
