/*
 * Locate scales (u, v) into a periodU × periodV lattice and wraps the corner indices, so cells at
 * u = 1 reuse the corners at u = 0. ValueNoise blends hashed corner values. GradientNoise blends
 * dot products with hashed gradients from a 16-entry table; both interpolate with the quintic Fade
 * curve. Fbm and Ridged sum octaves that double both periods, each octave with its own seed from
 * OctaveSeed, then divide by the total amplitude. Worley searches the 3 × 3 surrounding cells for
 * the nearest two jittered feature points.
 */
#include "tools/imagegen/Noise.h"

#include "tools/imagegen/Random.h"

#include <array>
#include <cmath>

namespace imagegen {

namespace {

// In C++, % keeps the sign of the dividend, so -1 % 4 is -1; adding n turns that into 3. Requires
// n > 0.
int Wrap(int i, int n) {
    const int m = i % n;
    return m < 0 ? m + n : m;
}

// 6t⁵ − 15t⁴ + 10t³ has zero first and second derivatives at 0 and 1, so blends show no creases at
// cell borders.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

struct Gradient {
    float x, y;
};

// Sixteen unit gradients evenly around the circle.
const std::array<Gradient, 16>& Gradients() {
    static const std::array<Gradient, 16> table = [] {
        std::array<Gradient, 16> t{};
        for (int i = 0; i < 16; ++i) {
            // The half-step offset keeps every gradient off the axes; the first lies at 11.25
            // degrees.
            const double a = (i + 0.5) * (2.0 * 3.14159265358979323846 / 16.0);
            t[i] = {float(std::cos(a)), float(std::sin(a))};
        }
        return t;
    }();
    return table;
}

struct LatticePoint {
    int x0, y0, x1, y1; // wrapped corner indices
    float fx, fy;       // position inside the cell
};

// Example: with u = 0.9 and periodU = 4, x is 3.6, so x0 = 3, x1 = Wrap(4) = 0 and fx = 0.6. The
// last column therefore blends back into column 0.
LatticePoint Locate(float u, float v, int periodU, int periodV) {
    const float x = u * periodU;
    const float y = v * periodV;
    const float xf = std::floor(x);
    const float yf = std::floor(y);
    const int ix = int(xf);
    const int iy = int(yf);
    return {Wrap(ix, periodU),
            Wrap(iy, periodV),
            Wrap(ix + 1, periodU),
            Wrap(iy + 1, periodV),
            x - xf,
            y - yf};
}

uint32_t OctaveSeed(uint32_t seed, int octave) {
    return seed * 0x2545F491u + uint32_t(octave) * 0x9E37u;
}

} // namespace

float ValueNoise(float u, float v, int periodU, int periodV, uint32_t seed) {
    const LatticePoint p = Locate(u, v, periodU, periodV);
    const float sx = Fade(p.fx);
    const float sy = Fade(p.fy);
    const float top =
        Mix(procgen::HashUnit(p.x0, p.y0, seed), procgen::HashUnit(p.x1, p.y0, seed), sx);
    const float bottom =
        Mix(procgen::HashUnit(p.x0, p.y1, seed), procgen::HashUnit(p.x1, p.y1, seed), sx);
    return Mix(top, bottom, sy);
}

float GradientNoise(float u, float v, int periodU, int periodV, uint32_t seed) {
    const LatticePoint p = Locate(u, v, periodU, periodV);
    const auto& g = Gradients();
    auto dot = [&](int cx, int cy, float dx, float dy) {
        // The low four bits of the hash pick one of the sixteen gradients.
        const Gradient& gr = g[procgen::Hash(cx, cy, seed) & 15u];
        return gr.x * dx + gr.y * dy;
    };
    const float sx = Fade(p.fx);
    const float sy = Fade(p.fy);
    // Each corner's gradient is dotted with the offset from that corner, so the result is 0
    // exactly on a lattice point.
    const float top = Mix(dot(p.x0, p.y0, p.fx, p.fy), dot(p.x1, p.y0, p.fx - 1, p.fy), sx);
    const float bottom =
        Mix(dot(p.x0, p.y1, p.fx, p.fy - 1), dot(p.x1, p.y1, p.fx - 1, p.fy - 1), sx);
    // Two-dimensional gradient noise peaks near ±0.7; scale it to about ±1.
    return Mix(top, bottom, sy) * 1.41421356f;
}

float Fbm(float u, float v, const Fractal& f) {
    float sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < f.octaves; ++o) {
        sum +=
            amplitude * GradientNoise(u, v, f.periodU << o, f.periodV << o, OctaveSeed(f.seed, o));
        total += amplitude;
        amplitude *= f.gain;
    }
    // Dividing by the amplitude sum (1.875 for four octaves at gain 0.5) keeps the result in one
    // octave's range. Zero octaves returns 0.
    return total > 0 ? sum / total : 0.0f;
}

float Ridged(float u, float v, const Fractal& f) {
    float sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < f.octaves; ++o) {
        // 1 − |n| reaches 1 where the noise crosses zero; squaring narrows those crests.
        const float n = 1.0f - std::fabs(GradientNoise(u, v, f.periodU << o, f.periodV << o,
                                                       OctaveSeed(f.seed, o)));
        sum += amplitude * n * n;
        total += amplitude;
        amplitude *= f.gain;
    }
    return total > 0 ? sum / total : 0.0f;
}

Cell Worley(float u, float v, int periodU, int periodV, uint32_t seed, float jitter) {
    const float x = u * periodU;
    const float y = v * periodV;
    // Feature points are placed in unwrapped cell coordinates so distances stay continuous, while
    // hashes use the wrapped indices so the pattern repeats.
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    Cell best;
    best.f1 = best.f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx;
            const int cy = iy + dy;
            const int wx = Wrap(cx, periodU);
            const int wy = Wrap(cy, periodV);
            // With jitter 1 a point may lie anywhere in its cell; with jitter 0 it sits at the
            // centre.
            const float px = cx + 0.5f + (procgen::HashUnit(wx, wy, seed) - 0.5f) * jitter;
            const float py =
                cy + 0.5f + (procgen::HashUnit(wx, wy, seed ^ 0x68E31DA4u) - 0.5f) * jitter;
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            // A new nearest point pushes the previous nearest into second place.
            if (d < best.f1) {
                best.f2 = best.f1;
                best.f1 = d;
                best.id = procgen::Hash(wx, wy, seed ^ 0xB5297A4Du);
                best.u = px / periodU;
                best.v = py / periodV;
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    }
    return best;
}

} // namespace imagegen
