// The application's font: the first choice that is really installed, at its own size,
// in every window and message box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "ui/application_font.h"
#include "ui/window_builder.h"
#include "ui/window_layouts.h"

namespace {

using ui::FontChoice;

constexpr const char* kMissing = "Quelvaro Ninguna Fuente";  // a family no system has

// One row of the table below; `name` becomes the last part of the test's name.
struct ChoiceCase {
  const char* name;
  std::vector<FontChoice> choices;
  std::optional<FontChoice> expected;  // nothing: no font
};

// The two installed families have different sizes, so a size taken from the wrong choice would
// show up.
const FontChoice kLiberation{"Liberation Sans", 8.0, "fonts-liberation2"};
const FontChoice kDejaVu{"DejaVu Sans", 7.5, "fonts-dejavu-core"};
// Its 9.0 appears in no other choice, so finding it in a result would mean the missing family's
// size was carried over.
const FontChoice kMissingAt9{kMissing, 9.0, "ninguno"};

// In the second row the 9.0 entry must be passed over completely, giving DejaVu Sans at 7.5. The
// rows copy the constants above, which must therefore be defined first.
const ChoiceCase kChoiceCases[] = {
    {"FirstInstalled", {kLiberation, kDejaVu}, kLiberation},
    {"MissingFirstGivesTheNextAtItsOwnSize", {kMissingAt9, kDejaVu}, kDejaVu},
    {"NoneInstalled", {kMissingAt9, {kMissing, 7.5, "ninguno"}}, std::nullopt},
    {"NoChoices", {}, std::nullopt},
};

class FirstInstalledFontTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FirstInstalledFontTest, TakesTheFirstFamilyThatResolvesNeverASubstitute) {
  const std::optional<QFont> font = ui::FirstInstalledFont(GetParam().choices);
  ASSERT_EQ(font.has_value(), GetParam().expected.has_value());
  // The assertion above has shown that both sides agree, so no font here means none was expected.
  if (!font) return;
  // QFontInfo tells which family is really used, whereas QFont would only repeat the one asked for
  // and hide a substitute.
  EXPECT_EQ(QFontInfo(*font).family().toStdString(), GetParam().expected->family);
  EXPECT_EQ(font->pointSizeF(), GetParam().expected->point_size);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Choices, FirstInstalledFontTest, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// The test programs' main sets the font as the program's start-up does.
TEST(ApplicationFontTest, IsTheFirstChoiceInEveryWindowAndMessageBox) {
  const FontChoice& first = ui::ApplicationFontChoices().front();
  const QFontInfo used(QApplication::font());
  // Stops here if the family is wrong, because the comparisons below would then fail for the same
  // reason.
  ASSERT_EQ(used.family().toStdString(), first.family) << "is the package " << first.debian_package << " installed?";
  EXPECT_EQ(QApplication::font().pointSizeF(), first.point_size);

  for (const ui::WindowLayout& (*layout)() : {ui::VentasLayout, ui::ProductosLayout}) {
    ui::BuiltWindow window(layout());
    for (QWidget* control : window.findChildren<QWidget*>()) {
      EXPECT_EQ(control->font(), QApplication::font()) << control->objectName().toStdString();
    }
  }

  // The box is never shown; its label and button can be checked as soon as they are set.
  QMessageBox box;
  box.setText(QStringLiteral("¿Desea eliminar el registro?"));
  box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  const QList<QWidget*> parts = box.findChildren<QWidget*>();
  // Without children the loop below would pass without checking anything.
  ASSERT_FALSE(parts.isEmpty());
  for (QWidget* part : parts) {
    // Only the parts that carry text are held to the font; other children are skipped.
    if (qobject_cast<QLabel*>(part) || qobject_cast<QPushButton*>(part)) {
      EXPECT_EQ(QFontInfo(part->font()).family().toStdString(), first.family) << part->metaObject()->className();
      EXPECT_EQ(part->font().pointSizeF(), first.point_size) << part->metaObject()->className();
    }
  }
}

}  // namespace
