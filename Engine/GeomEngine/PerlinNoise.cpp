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

// Cells repeat every 256: the integer part taken modulo 256 with the sign of
// a remainder, then folded into 0..255.  Integers below 2^62 in magnitude
// convert exactly, so the remainder is the integer's low byte; larger ones go
// through fmod.
int CellOf(double whole) {
    if (std::fabs(whole) < 4.6e18) {
        return static_cast<int>(static_cast<long long>(whole) & kMask);
    }
    const double cell = std::fmod(whole, static_cast<double>(NoiseTables::kSize));
    return (static_cast<int>(cell) + NoiseTables::kSize) & kMask;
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

// The lattice cell and offset of one coordinate.  Truncation is taken on the
// double, so no input can overflow an integer conversion.
bool LocateNoiseCell(double v, NoiseCell& out) {
    if (!std::isfinite(v)) {
        return false;
    }
    const double t = v + kOffset;
    const double whole = std::trunc(t);
    out.cell = CellOf(whole);
    out.offset = t - whole;
    return true;
}

float Noise(double x, double y, double z) {
    NoiseCell cx, cy, cz;
    if (!LocateNoiseCell(x, cx) || !LocateNoiseCell(y, cy) || !LocateNoiseCell(z, cz)) {
        return 0.0f;
    }
    return NoiseAt(cx, cy, cz);
}

float NoiseAt(const NoiseCell& x, const NoiseCell& y, const NoiseCell& z) {
    const NoiseTables& tables = GetNoiseTables();
    const int* p = tables.permutation;
    const auto& g = tables.gradients;

    const int bx0 = x.cell, bx1 = (bx0 + 1) & kMask;
    const int by0 = y.cell, by1 = (by0 + 1) & kMask;
    const int bz0 = z.cell, bz1 = (bz0 + 1) & kMask;
    const double rx0 = x.offset, rx1 = rx0 - 1.0;
    const double ry0 = y.offset, ry1 = ry0 - 1.0;
    const double rz0 = z.offset, rz1 = rz0 - 1.0;

    const int i = p[bx0];
    const int j = p[bx1];
    const int b00 = p[i + by0];
    const int b10 = p[j + by0];
    const int b01 = p[i + by1];
    const int b11 = p[j + by1];

    const double sx = SCurve(rx0);
    const double sy = SCurve(ry0);
    const double sz = SCurve(rz0);

    double u = Dot(g[b00 + bz0], rx0, ry0, rz0);
    double v = Dot(g[b10 + bz0], rx1, ry0, rz0);
    double a = Lerp(sx, u, v);
    u = Dot(g[b01 + bz0], rx0, ry1, rz0);
    v = Dot(g[b11 + bz0], rx1, ry1, rz0);
    double b = Lerp(sx, u, v);
    const double nearLayer = Lerp(sy, a, b);

    u = Dot(g[b00 + bz1], rx0, ry0, rz1);
    v = Dot(g[b10 + bz1], rx1, ry0, rz1);
    a = Lerp(sx, u, v);
    u = Dot(g[b01 + bz1], rx0, ry1, rz1);
    v = Dot(g[b11 + bz1], rx1, ry1, rz1);
    b = Lerp(sx, u, v);
    const double farLayer = Lerp(sy, a, b);

    return static_cast<float>(Lerp(sz, nearLayer, farLayer) * 1.5);
}
