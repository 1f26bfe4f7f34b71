#include "ui/application_font.h"

#include <QApplication>
#include <QFontInfo>

namespace ui {
namespace {

constexpr FontChoice kChoices[] = {
    {"Liberation Sans", 8.0, "fonts-liberation2"},
    {"DejaVu Sans", 7.5, "fonts-dejavu-core"},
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

bool UseApplicationFont() {
  const std::optional<QFont> font = FirstInstalledFont(ApplicationFontChoices());
  if (!font) return false;
  // Without a class name this also drops the fonts that a desktop theme gives some
  // kinds of widget (message boxes among them).
  QApplication::setFont(*font);
  return true;
}

std::string MissingFontsWarning() {
  std::string families;
  std::string packages;
  for (const FontChoice& choice : kChoices) {
    const std::string separator = families.empty() ? "" : ", ";
    families += separator + choice.family;
    packages += separator + choice.debian_package;
  }
  return "quelvaro: no está instalada ninguna de las fuentes " + families + " (paquetes " + packages +
         "); las ventanas usan la fuente del sistema y algunos textos pueden verse cortados.\n";
}

}  // namespace ui
