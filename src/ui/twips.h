#pragma once
// Window designs are measured in twips: 1,440 to the inch, so 15 to a logical pixel
// at 96 dots per inch. Qt measures in logical pixels and scales them itself.

#include <cmath>

namespace ui {

inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

}  // namespace ui
