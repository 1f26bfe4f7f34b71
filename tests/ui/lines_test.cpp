// The sales window's twelve lines, read back from its picture: black one pixel wide
// where the design draws them, at twips divided by 15.

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include "tests/ui/ui_test_support.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace {

bool IsBlack(const QImage& image, QPoint at) { return image.pixelColor(at) == QColor(Qt::black); }

struct DrawnLine {
  const char* name;
  QPoint first;  // pixels
  QPoint last;
};

// Each line's ends and middle are clear of the controls.
const DrawnLine kLines[] = {
    {"Line1", {24, 64}, {520, 64}},    {"Line2", {24, 64}, {24, 528}},    {"Line3", {520, 64}, {520, 528}},
    {"Line4", {24, 120}, {520, 120}},  {"Line5", {24, 176}, {520, 176}},  {"Line6", {24, 208}, {520, 208}},
    {"Line10", {24, 240}, {520, 240}}, {"Line12", {24, 496}, {520, 496}}, {"Line11", {24, 528}, {520, 528}},
    {"Line7", {88, 208}, {88, 496}},   {"Line9", {352, 208}, {352, 528}}, {"Line8", {424, 208}, {424, 528}},
};

class SalesLinesTest : public testing::TestWithParam<DrawnLine> {
 protected:
  static QImage Picture() {
    ui::BuiltWindow window(ui::VentasDesign());
    window.show();
    return window.grab().toImage();
  }
};

TEST_P(SalesLinesTest, IsDrawnBlackFromEndToEndOnePixelWide) {
  SKIP_UNLESS_UNSCALED();
  const QImage picture = Picture();
  const DrawnLine& line = GetParam();
  const QPoint middle = (line.first + line.last) / 2;
  EXPECT_TRUE(IsBlack(picture, line.first));
  EXPECT_TRUE(IsBlack(picture, middle));
  EXPECT_TRUE(IsBlack(picture, line.last));
  const bool horizontal = line.first.y() == line.last.y();
  const QPoint across = horizontal ? QPoint(0, 1) : QPoint(1, 0);
  // Beside the line on both sides, clear of any crossing line.
  const QPoint beside = middle + QPoint(horizontal ? 3 : 0, horizontal ? 0 : 3);
  EXPECT_FALSE(IsBlack(picture, beside + across));
  EXPECT_FALSE(IsBlack(picture, beside - across));
}

INSTANTIATE_TEST_SUITE_P(Sales, SalesLinesTest, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<DrawnLine>& p) { return p.param.name; });

TEST(LinesTest, StopAtTheirEnds) {
  SKIP_UNLESS_UNSCALED();
  ui::BuiltWindow window(ui::VentasDesign());
  window.show();
  const QImage picture = window.grab().toImage();
  EXPECT_FALSE(IsBlack(picture, {23, 64}));   // left of Line1
  EXPECT_FALSE(IsBlack(picture, {521, 64}));  // right of Line1
  EXPECT_FALSE(IsBlack(picture, {24, 529}));  // under Line2
}

TEST(LinesTest, CatalogWindowsHaveNone) {
  for (auto design : {&ui::ClientesDesign, &ui::ProductosDesign, &ui::ProveedoresDesign}) {
    ui::BuiltWindow window((*design)());
    EXPECT_TRUE(window.lines().pixel_lines().isEmpty()) << window.objectName().toStdString();
  }
}

}  // namespace
