// The application's font: the first choice that the system has, or else the program's
// own copy of it, at its own size, in every window and message box; and its style,
// Fusion, in all of them whatever the platform's own would be.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <optional>
#include <string>
#include <vector>

#include "support/qt_test_main.h"
#include "ui/application_font.h"
#include "ui/application_style.h"
#include "ui/window_builder.h"
#include "ui/window_designs.h"

namespace {

using ui::FontChoice;

constexpr const char* kMissing = "Quelvaro Ninguna Fuente";  // a family no system has

// One row of the table below; `name` becomes the last part of the test's name.
struct ChoiceCase {
  const char* name;
  std::vector<FontChoice> choices;
  std::optional<FontChoice> expected;  // nothing: no font
};

const FontChoice kLiberation{"Liberation Sans", 8.0, "fonts-liberation2", nullptr};
const FontChoice kDejaVu{"DejaVu Sans", 7.5, "fonts-dejavu-core", nullptr};
const FontChoice kMissingAt9{kMissing, 9.0, "ninguno", nullptr};

const ChoiceCase kChoiceCases[] = {
    {"FirstInstalled", {kLiberation, kDejaVu}, kLiberation},
    {"MissingFirstGivesTheNextAtItsOwnSize", {kMissingAt9, kDejaVu}, kDejaVu},
    {"NoneInstalled", {kMissingAt9, {kMissing, 7.5, "ninguno", nullptr}}, std::nullopt},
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

INSTANTIATE_TEST_SUITE_P(Choices, FirstInstalledFontTest, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& p) { return p.param.name; });

constexpr const char* kBuiltIn = ":/fuentes/LiberationSans-Regular.ttf";

struct BuiltInCase {
  const char* name;
  FontChoice choice;
  bool loads;
};

const BuiltInCase kBuiltInCases[] = {
    {"TheProgramsOwnLiberationSans", {"Liberation Sans", 8.0, "fonts-liberation2", kBuiltIn}, true},
    {"NoCopy", {"Liberation Sans", 8.0, "fonts-liberation2", nullptr}, false},
    {"NoSuchResource", {"Liberation Sans", 8.0, "fonts-liberation2", ":/fuentes/Ninguna.ttf"}, false},
    // A file of another family is no copy of this one.
    {"AnotherFamilysFile", {kMissing, 8.0, "ninguno", kBuiltIn}, false},
};

class BuiltInCopyTest : public testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInCopyTest, LoadsOnlyAFileOfItsOwnFamily) {
  const FontChoice& choice = GetParam().choice;
  ASSERT_EQ(ui::LoadBuiltInCopy(choice), GetParam().loads);
  if (GetParam().loads) {
    EXPECT_TRUE(ui::FirstInstalledFont({&choice, 1}).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, BuiltInCopyTest, testing::ValuesIn(kBuiltInCases),
                         [](const testing::TestParamInfo<BuiltInCase>& p) { return p.param.name; });

TEST(BuiltInCopyTest, IsTheFirstChoicesFamily) {
  const FontChoice& first = ui::ApplicationFontChoices().front();
  ASSERT_NE(first.built_in, nullptr);
  const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(first.built_in));
  ASSERT_GE(id, 0) << first.built_in << " is not in the program";
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QString::fromUtf8(first.family)});
  QFontDatabase::removeApplicationFont(id);
}

// Where the system has the first choice's family, the program takes it; where it lacks
// it (CTest's runs with a font configuration of no fonts, and Windows), the program's own
// copy. QUELVARO_TEST_SYSTEM_FONTS=none says which of the two this run is.
TEST(ApplicationFontTest, IsTheSystemsFamilyOrElseTheProgramsOwnCopy) {
  const ui::ApplicationFont& used = testing_support::StartUpFont();
  ASSERT_EQ(used.choice, &ui::ApplicationFontChoices().front());
  const bool system_has_none = qEnvironmentVariable("QUELVARO_TEST_SYSTEM_FONTS") == QLatin1String("none");
  EXPECT_EQ(used.source, system_has_none ? ui::FontSource::kBuiltIn : ui::FontSource::kSystem);
}

// The test programs' main sets the font as the program's start-up does.
TEST(ApplicationFontTest, IsTheFirstChoiceInEveryWindowAndMessageBox) {
  const FontChoice& first = ui::ApplicationFontChoices().front();
  const QFontInfo used(QApplication::font());
  ASSERT_EQ(used.family().toStdString(), first.family) << "is the package " << first.debian_package << " installed?";
  EXPECT_EQ(QApplication::font().pointSizeF(), first.point_size);

  for (const ui::WindowDesign& (*design)() : {ui::VentasDesign, ui::ProductosDesign}) {
    ui::BuiltWindow window(design());
    for (QWidget* control : window.findChildren<QWidget*>()) {
      EXPECT_EQ(control->font(), QApplication::font()) << control->objectName().toStdString();
    }
  }

  QMessageBox box;
  box.setText(QStringLiteral("¿Desea eliminar el registro?"));
  box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  const QList<QWidget*> parts = box.findChildren<QWidget*>();
  ASSERT_FALSE(parts.isEmpty());
  for (QWidget* part : parts) {
    if (qobject_cast<QLabel*>(part) || qobject_cast<QPushButton*>(part)) {
      EXPECT_EQ(QFontInfo(part->font()).family().toStdString(), first.family) << part->metaObject()->className();
      EXPECT_EQ(part->font().pointSizeF(), first.point_size) << part->metaObject()->className();
    }
  }
}

// The test programs' main sets the style as the program's start-up does: Fusion, also
// where the platform's default is another (windowsvista on Windows), in every control of
// the windows and of a message box.
TEST(ApplicationStyleTest, IsFusionInEveryWindowAndMessageBox) {
  const QString fusion = QString::fromLatin1(ui::kApplicationStyle).toLower();
  ASSERT_EQ(QApplication::style()->name().toStdString(), fusion.toStdString());
  for (const ui::WindowDesign& (*design)() : {ui::VentasDesign, ui::ClientesDesign}) {
    ui::BuiltWindow window(design());
    for (QWidget* control : window.findChildren<QWidget*>()) {
      EXPECT_EQ(control->style()->name().toStdString(), fusion.toStdString()) << control->objectName().toStdString();
    }
  }
  QMessageBox box;
  box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
  for (QWidget* part : box.findChildren<QWidget*>()) {
    EXPECT_EQ(part->style()->name().toStdString(), fusion.toStdString()) << part->metaObject()->className();
  }
}

}  // namespace
