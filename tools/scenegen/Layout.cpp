#include "tools/scenegen/Layout.h"

#include <algorithm>
#include <cmath>

namespace scenegen::layout {
namespace {

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A bank profile from the distance outside a basin (negative inside).
float Basin(float dist, float bed) {
    return bed + (kMeadowLevel - bed) * Smooth(-250, 120, dist);
}

} // namespace

float GroundHeight(float x, float y) {
    const float e = std::sqrt((x / kPondRadiusX) * (x / kPondRadiusX) +
                              (y / kPondRadiusY) * (y / kPondRadiusY));
    float z = Basin((e - 1) * kPondRadiusY, -300);
    const float bx = std::max({kBayMinX - x, x - kBayMaxX, 0.0f});
    const float by = std::max({kBayMinY - y, y - kBayMaxY, 0.0f});
    const float inside = std::min({x - kBayMinX, kBayMaxX - x, y - kBayMinY, kBayMaxY - y});
    const float bayDist = (bx > 0 || by > 0) ? std::sqrt(bx * bx + by * by) : -inside;
    z = std::min(z, Basin(bayDist, -250));
    const float lx = (x - kLowerPoolCentre.x) / kLowerRadiusX,
                ly = (y - kLowerPoolCentre.y) / kLowerRadiusY;
    z = std::min(z, Basin((std::sqrt(lx * lx + ly * ly) - 1) * kLowerRadiusY, -240));
    // Gentle undulation of the meadow, none in the basins.
    const float meadow = Smooth(-171, -145, z);
    z += meadow * (9 * std::sin(x * 0.0021f + 0.7f) * std::cos(y * 0.0017f) +
                   5 * std::sin((x + y) * 0.005f));
    // The rock step west of the lower pool that the second fall comes over.
    const float ridge = Smooth(-1800, -1980, x) * std::exp(-((y + 200) / 650) * ((y + 200) / 650));
    z += 250 * ridge;
    // The ground rises slowly towards the forest.
    const float r = std::sqrt(x * x + (y - 200) * (y - 200));
    z += 140 * Smooth(2200, 4200, r);
    return z;
}

} // namespace scenegen::layout
