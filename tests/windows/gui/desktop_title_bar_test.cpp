// The title bar that the message boxes are measured against (ui::DesktopTitleBar) is the
// one that Windows draws: in the caption font that Windows names, and in that font
// itself. Where the system lacks it Qt measures a stand-in instead, and a title that fits
// in the stand-in may not fit in the real bar.

#include <windows.h>

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QString>

#include "ui/title_bar.h"

namespace {

TEST(DesktopTitleBarTest, IsInTheCaptionFontThatWindowsNames) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const QString caption = QString::fromWCharArray(metrics.lfCaptionFont.lfFaceName);
  const ui::TitleBar& bar = ui::DesktopTitleBar();
  EXPECT_EQ(bar.font.family().toStdString(), caption.toStdString());
  EXPECT_EQ(QFontInfo(bar.font).family().toStdString(), caption.toStdString())
      << "the system has no " << caption.toStdString() << ": the titles would be measured in another font";
}

}  // namespace
