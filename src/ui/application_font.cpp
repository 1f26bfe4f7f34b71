#include "ui/application_font.h"

#include "messages/program_texts.h"
#include "ui/title_bar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace ui {
namespace {

// The resource comes from the ui library (CMakeLists.txt: application_font).
constexpr FontChoice kChoices[] = {
    {"Liberation Sans", 8.0, "fonts-liberation2", ":/fuentes/LiberationSans-Regular.ttf"},
    {"DejaVu Sans", 7.5, "fonts-dejavu-core", nullptr},
};

QFont FontOf(const FontChoice& choice) {
  QFont font(QString::fromUtf8(choice.family));
  font.setPointSizeF(choice.point_size);
  return font;
}

// fontconfig answers a family it lacks with another one; Qt may add the foundry to the
// family's name ("Nimbus Sans [urw]").
bool IsFamily(const QFont& font, const char* family) {
  QString resolved = QFontInfo(font).family();
  const qsizetype foundry = resolved.indexOf(QLatin1String(" ["));
  if (foundry >= 0) resolved.truncate(foundry);
  return resolved.compare(QString::fromUtf8(family), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::span<const FontChoice> ApplicationFontChoices() { return kChoices; }

std::optional<QFont> FirstInstalledFont(std::span<const FontChoice> choices) {
  for (const FontChoice& choice : choices) {
    QFont font = FontOf(choice);
    if (IsFamily(font, choice.family)) return font;
  }
  return std::nullopt;
}

bool LoadBuiltInCopy(const FontChoice& choice) {
  if (!choice.built_in) return false;
  const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(choice.built_in));
  if (id < 0) return false;
  if (QFontDatabase::applicationFontFamilies(id).contains(QString::fromUtf8(choice.family), Qt::CaseInsensitive)) {
    return IsFamily(FontOf(choice), choice.family);
  }
  QFontDatabase::removeApplicationFont(id);
  return false;
}

ApplicationFont UseApplicationFont() {
  ApplicationFont used;
  for (const FontChoice& choice : ApplicationFontChoices()) {
    if (FirstInstalledFont({&choice, 1})) {
      used = {FontSource::kSystem, &choice};
    } else if (LoadBuiltInCopy(choice)) {
      used = {FontSource::kBuiltIn, &choice};
    } else {
      continue;
    }
    break;
  }
  if (!used.choice) return used;
  // Read before the theme's fonts are dropped below.
  DesktopTitleBar();
  // Without a class name this also drops the fonts that a desktop theme gives some
  // kinds of widget (message boxes among them).
  QApplication::setFont(FontOf(*used.choice));
  return used;
}

std::string MissingFontsMessage() {
  std::string families;
  for (const FontChoice& choice : kChoices) families += (families.empty() ? "" : ", ") + std::string(choice.family);
  return messages::MissingFontsText(families);
}

}  // namespace ui
