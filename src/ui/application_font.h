#pragma once
// The one font of every window and message box. The windows' designs were drawn for a
// narrow 8-point dialog font, and at their sizes Debian's default (DejaVu Sans 9 pt) or
// Windows' (Segoe UI 9 pt) cuts captions short. Liberation Sans at 8 pt shows every
// caption whole, and the program carries its own copy of it (a Qt resource), loaded
// where the system lacks the family, so that the windows measure the same on every
// system. Where even that fails, DejaVu Sans at 7.5 pt fits as well; a wider font is
// never taken without a word.

#include <QFont>
#include <optional>
#include <span>
#include <string>

namespace ui {

struct FontChoice {
  const char* family;
  double point_size;
  const char* debian_package;  // the package that installs the family
  const char* built_in;        // the program's own copy, a Qt resource path; nullptr for none
};

// The first choice first, then the fallback.
std::span<const FontChoice> ApplicationFontChoices();

// The font of the first choice whose family the font system really has (as QFontInfo
// reports it, not a substitute), at that choice's size; nothing when it has none.
std::optional<QFont> FirstInstalledFont(std::span<const FontChoice> choices);

// Adds a choice's built-in copy to the program's fonts; true when its family then
// resolves. False for a choice without one, or a copy that does not load.
bool LoadBuiltInCopy(const FontChoice& choice);

enum class FontSource {
  kSystem,   // the system has the family
  kBuiltIn,  // the program's own copy, loaded because the system lacks the family
  kNone,     // no choice could be had: Qt's default font stays
};

struct ApplicationFont {
  FontSource source = FontSource::kNone;
  const FontChoice* choice = nullptr;  // nullptr with kNone
};

// Makes the first choice that can be had (from the system, else from its built-in copy)
// the font of every widget, message boxes included. The desktop's title bar is read
// first (DesktopTitleBar()), while Qt still holds the theme's fonts.
ApplicationFont UseApplicationFont();

// What start-up shows once, in a message box, when UseApplicationFont() had no font.
std::string MissingFontsMessage();

}  // namespace ui
