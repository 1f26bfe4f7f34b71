// The windows' pictures: both sizes present, drawn in the 16 VGA colours with a
// transparent background, distinct from one another.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <set>

#include "tests/ui/ui_test_support.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"
#include "ui/window_icons.h"

namespace {

using ui::WindowIcon;

// Renders the icons to images and checks them pixel by pixel: colours against this palette, the
// share of transparent ground, and the differences between pictures. Picture() is the common
// route, so compared images share one pixel format and one scale. The parameterised tests run once
// for each row of kIcons; the plain ones at the end compare icons with one another and tie them to
// the window designs and the program.
const std::set<QRgb> kVgaColours = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

struct IconCase {
  const char* name;
  WindowIcon icon;
};

const IconCase kIcons[] = {
    {"Ventas", WindowIcon::kVentas},       {"Clientes", WindowIcon::kClientes},
    {"Productos", WindowIcon::kProductos}, {"Proveedores", WindowIcon::kProveedores},
    {"Facturas", WindowIcon::kFacturas},
};

// Asks for ratio 1.0 so that a size of 16 means 16 real pixels even on a scaled screen. The
// conversion matters because QImage counts images of different formats as unequal even when they
// look the same.
QImage Picture(WindowIcon icon, int size) {
  return ui::IconFor(icon).pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

class IconTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconTest, HasA32AndA16PixelPicture) {
  // Reads the list of sizes rather than asking for a pixmap, since QIcon shrinks a larger picture
  // to fit: a 16 pixel request would succeed with only the 32 pixel one there.
  const QList<QSize> sizes = ui::IconFor(GetParam().icon).availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST_P(IconTest, IsDrawnInVgaColoursOnATransparentGround) {
  for (int size : {16, 32}) {
    const QImage image = Picture(GetParam().icon, size);
    // The loops below index pixels by size, so a picture of another size has to end the test here.
    ASSERT_EQ(image.size(), QSize(size, size));
    std::set<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = image.pixel(x, y);
        // A transparent pixel still has red, green and blue values, which nobody sees, so it is
        // counted and kept out of the colours.
        if (qAlpha(pixel) == 0) {
          ++transparent;
          continue;
        }
        // Pixels are either clear or solid; a softened edge with partial alpha fails.
        EXPECT_EQ(qAlpha(pixel), 255);
        colours.insert(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
      }
    }
    for (QRgb colour : colours) EXPECT_TRUE(kVgaColours.contains(colour)) << std::hex << colour;
    EXPECT_GE(colours.size(), 4u) << "a picture, not a blot, at " << size;
    EXPECT_GT(transparent, 0) << size;
    // At 16 the limit is 256 * 3 / 4 = 192 clear pixels, at 32 it is 768, so slightly more than a
    // quarter must be drawn.
    EXPECT_LT(transparent, size * size * 3 / 4) << "a quarter of the square drawn, at " << size;
  }
}

TEST_P(IconTest, WindowWearsItsOwnPicture) {
  for (ui_testing::DesignFunction design : ui_testing::AllDesigns()) {
    if (design().icon != GetParam().icon) continue;
    ui::BuiltWindow window(design());
    EXPECT_EQ(window.windowIcon().pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              Picture(GetParam().icon, 32));
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, IconTest, testing::ValuesIn(kIcons),
                         [](const testing::TestParamInfo<IconCase>& p) { return p.param.name; });

TEST(IconsTest, EveryWindowHasADifferentPicture) {
  for (const IconCase& a : kIcons) {
    for (const IconCase& b : kIcons) {
      // An icon always equals itself, so that pair is left out.
      if (a.icon == b.icon) continue;
      EXPECT_NE(Picture(a.icon, 32), Picture(b.icon, 32)) << a.name << " " << b.name;
      EXPECT_NE(Picture(a.icon, 16), Picture(b.icon, 16)) << a.name << " " << b.name;
    }
  }
}

TEST(IconsTest, ProgramIconIsTheProductsPicture) {
  for (int size : {16, 32}) {
    EXPECT_EQ(ui::ProgramIcon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              Picture(WindowIcon::kProductos, size));
  }
}

TEST(IconsTest, EachWindowHasTheIconOfItsKind) {
  EXPECT_EQ(ui::VentasDesign().icon, WindowIcon::kVentas);
  EXPECT_EQ(ui::ClientesDesign().icon, WindowIcon::kClientes);
  EXPECT_EQ(ui::ProductosDesign().icon, WindowIcon::kProductos);
  EXPECT_EQ(ui::ProveedoresDesign().icon, WindowIcon::kProveedores);
  EXPECT_EQ(ui::FacturasDesign().icon, WindowIcon::kFacturas);
}

}  // namespace
