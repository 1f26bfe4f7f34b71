#pragma once
// The one font of every window and message box. The windows' designs were drawn for a
// narrow 8-point dialog font, and at their sizes Debian's default (DejaVu Sans 9 pt)
// cuts captions short. Liberation Sans at 8 pt shows every caption whole; where it is
// missing, DejaVu Sans at 7.5 pt does, and a wider font is never taken without a word.

#include <QFont>
#include <optional>
#include <span>
#include <string>

namespace ui {

struct FontChoice {
  const char* family;
  double point_size;
  const char* debian_package;  // the package that installs the family
};

// The first choice first, then the fallback.
std::span<const FontChoice> ApplicationFontChoices();

// The font of the first choice whose family the font system really has (as QFontInfo
// reports it, not a substitute), at that choice's size; nothing when it has none.
std::optional<QFont> FirstInstalledFont(std::span<const FontChoice> choices);

// Makes the first installed choice the font of every widget, message boxes included.
// Returns false, and leaves Qt's default font, when none of them is installed.
bool UseApplicationFont();

// What the program says on its error output when UseApplicationFont() finds no choice.
std::string MissingFontsWarning();

}  // namespace ui
