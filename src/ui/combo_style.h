#pragma once

namespace ui {

enum class ComboStyle {
  kUnsorted,  // entries stay where they were put
  kSorted,    // entries in Spanish order, equal ones in the order they came
  kLocked,    // unsorted; the user can neither type into it nor change its entry
};

}  // namespace ui
