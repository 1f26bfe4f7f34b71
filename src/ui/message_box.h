#pragma once

#include <string>

#include "controls/controls.h"

namespace ui {

// The captions of the message box buttons, set by the program itself so that they are
// Spanish whatever translation is installed. "&" marks the key that answers.
inline constexpr const char* kOkButtonText = "Aceptar";
inline constexpr const char* kYesButtonText = "&Sí";
inline constexpr const char* kNoButtonText = "&No";

// A message box modal to the whole program, with no icon, over the active window.
// With Yes and No, No is the default and Esc (or closing the box) answers No; with OK
// alone, Esc answers OK.
class QtMessageBox : public controls::MessageBox {
 public:
  controls::MessageAnswer Show(const std::string& prompt, const std::string& title,
                               controls::MessageButtons buttons) override;
};

}  // namespace ui
