#include "Engine/GeomEngine/PerlinNoise.h"

#include <crt.h>

#include <cmath>
#include <utility>

namespace {

constexpr int kMask = NoiseTables::kSize - 1;
// Shifts coordinates so that truncation equals flooring down to -4096.
constexpr double kOffset = 4096.0;

} // namespace

NoiseTables BuildNoiseTables() {
    NoiseTables tables{};
    crt::srand(1);

    for (int i = 0; i < NoiseTables::kSize; ++i) {
        double v[3];
        double sum;
        do {
            for (double& component : v) {
                component = static_cast<double>((crt::rand() % (2 * NoiseTables::kSize)) -
                                                NoiseTables::kSize) /
                            NoiseTables::kSize;
            }
            sum = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            // A zero vector cannot be normalised; it is drawn again.
        } while (sum > 1.0 || sum == 0.0);
        const double length = std::sqrt(sum);
        for (int c = 0; c < 3; ++c) {
            tables.gradients[i][c] = v[c] / length;
        }
    }

    int* p = tables.permutation;
    for (int i = 0; i < NoiseTables::kSize; ++i) {
        p[i] = i;
    }
    // p[256] is still 0 here and takes part in the shuffle.
    for (int k = NoiseTables::kSize; k > 0; k -= 2) {
        const int j = crt::rand() % NoiseTables::kSize;
        std::swap(p[k], p[j]);
    }

    // In place and in ascending order, so the copy reads entries it has just
    // written (p[257] is taken after p[257] = p[1]).
    for (int i = 0; i < NoiseTables::kSize + 2; ++i) {
        p[NoiseTables::kSize + i] = p[i];
        for (int c = 0; c < 3; ++c) {
            tables.gradients[NoiseTables::kSize + i][c] = tables.gradients[i][c];
        }
    }
    return tables;
}

namespace {

struct Lattice {
    int b0;
    int b1;
    double r0;
    double r1;
};

// The lattice cell and offsets of one coordinate.  Truncation is taken on the
// double, so no input can overflow an integer conversion.
Lattice Locate(double v) {
    const double t = v + kOffset;
    const double whole = std::trunc(t);
    const double cell = std::fmod(whole, static_cast<double>(NoiseTables::kSize));
    Lattice lattice;
    lattice.b0 = (static_cast<int>(cell) + NoiseTables::kSize) & kMask;
    lattice.b1 = (lattice.b0 + 1) & kMask;
    lattice.r0 = t - whole;
    lattice.r1 = lattice.r0 - 1.0;
    return lattice;
}

double SCurve(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double Lerp(double t, double a, double b) {
    return a + t * (b - a);
}

double Dot(const double* g, double rx, double ry, double rz) {
    return rx * g[0] + ry * g[1] + rz * g[2];
}

} // namespace

const NoiseTables& GetNoiseTables() {
    static const NoiseTables tables = BuildNoiseTables();
    return tables;
}

float Noise(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return 0.0f;
    }
    const NoiseTables& tables = GetNoiseTables();
    const int* p = tables.permutation;
    const auto& g = tables.gradients;

    const Lattice lx = Locate(x);
    const Lattice ly = Locate(y);
    const Lattice lz = Locate(z);

    const int i = p[lx.b0];
    const int j = p[lx.b1];
    const int b00 = p[i + ly.b0];
    const int b10 = p[j + ly.b0];
    const int b01 = p[i + ly.b1];
    const int b11 = p[j + ly.b1];

    const double sx = SCurve(lx.r0);
    const double sy = SCurve(ly.r0);
    const double sz = SCurve(lz.r0);

    double u = Dot(g[b00 + lz.b0], lx.r0, ly.r0, lz.r0);
    double v = Dot(g[b10 + lz.b0], lx.r1, ly.r0, lz.r0);
    double a = Lerp(sx, u, v);
    u = Dot(g[b01 + lz.b0], lx.r0, ly.r1, lz.r0);
    v = Dot(g[b11 + lz.b0], lx.r1, ly.r1, lz.r0);
    double b = Lerp(sx, u, v);
    const double nearLayer = Lerp(sy, a, b);

    u = Dot(g[b00 + lz.b1], lx.r0, ly.r0, lz.r1);
    v = Dot(g[b10 + lz.b1], lx.r1, ly.r0, lz.r1);
    a = Lerp(sx, u, v);
    u = Dot(g[b01 + lz.b1], lx.r0, ly.r1, lz.r1);
    v = Dot(g[b11 + lz.b1], lx.r1, ly.r1, lz.r1);
    b = Lerp(sx, u, v);
    const double farLayer = Lerp(sy, a, b);

    return static_cast<float>(Lerp(sz, nearLayer, farLayer) * 1.5);
}
