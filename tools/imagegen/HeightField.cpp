#include "tools/imagegen/HeightField.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

float HeightField::Shade(int x, int y, float strength) const {
    const float dx = (Wrapped(x + 1, y) - Wrapped(x - 1, y)) * 0.5f * strength;
    const float dy = (Wrapped(x, y + 1) - Wrapped(x, y - 1)) * 0.5f * strength;
    // Normal (−dx, −dy, 1); light from (−1, −1, √2) normalised (y grows down).
    const float nl = (dx + dy + 1.41421356f) / (2.0f * std::sqrt(dx * dx + dy * dy + 1.0f));
    // 0.7071 on flat ground maps to 1.
    return std::max(0.0f, nl / 0.70710678f);
}

} // namespace imagegen
