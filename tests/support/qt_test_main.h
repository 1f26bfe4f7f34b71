#pragma once
// What the main of the Qt test programs (qt_test_main.cpp) did at start-up.

#include "ui/application_font.h"

namespace testing_support {

// The font that the main set, as the program's start-up sets it.
const ui::ApplicationFont& StartUpFont();

}  // namespace testing_support
