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

float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a, ap = p - a;
    const float t = std::clamp(Dot(ap, ab) / Dot(ab, ab), 0.0f, 1.0f);
    return Length(ap - ab * t);
}

// The paths' centre lines (z unused).
constexpr Vec3 kMillPath[] = {{-230, 905, 0},  {-650, 870, 0},  {-1100, 760, 0},
                              {-1600, 700, 0}, {-2300, 820, 0}, {-3200, 900, 0}};
constexpr Vec3 kPondPath[] = {{2400, -500, 0},  {1500, -800, 0},  {700, -1000, 0},
                              {-200, -1010, 0}, {-1000, -880, 0}, {-1500, -720, 0},
                              {-2100, -760, 0}, {-2800, -600, 0}};

template <size_t N> float PolylineDistance(const Vec3 (&line)[N], Vec3 p) {
    float d = 1e30f;
    for (size_t i = 0; i + 1 < N; ++i)
        d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
    return d;
}

} // namespace

float PathDistance(float x, float y) {
    const Vec3 p{x, y, 0};
    // A slow wobble keeps the edges from looking ruled.
    const float wobble = 12 * std::sin(x * 0.011f + 1.3f) * std::cos(y * 0.009f);
    return std::min(PolylineDistance(kMillPath, p), PolylineDistance(kPondPath, p)) + wobble;
}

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
