#include "tools/scenegen/LightBaker.h"

#include "tools/scenegen/Transform.h"

#include <algorithm>
#include <cmath>

namespace scenegen {
namespace {

// A hash to a float in [0, 1), so every texel's rays are fixed.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void Basis(Vec3 n, Vec3& t, Vec3& b) {
    const Vec3 h = std::fabs(n.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    t = Normalize(Cross(h, n));
    b = Cross(n, t);
}

// The point at (s, t) of a cell drawn as the triangles (0, 2, 1) and
// (0, 3, 2) -- the way the mesh builder splits every quad -- so that a
// texel lies on the surface that is drawn even where the quad is not flat;
// a bilinear point could sink below it and see the surface as a shadow.
Vec3 OnTriangles(const Vec3 (&c)[4], float s, float t) {
    if (s >= t)
        return c[0] + (c[1] - c[0]) * s + (c[2] - c[1]) * t;
    return c[0] + (c[3] - c[0]) * t + (c[2] - c[3]) * s;
}

} // namespace

imagegen::Rgba LightBaker::Shade(Vec3 p, Vec3 n, uint32_t seed, int ignore) const {
    const LightSetup& s = m_setup;
    const Vec3 origin = p + n * 1.5f;
    float sun = 0;
    const float ndl = Dot(n, s.toSun);
    if (ndl > 0) {
        Vec3 t, b;
        Basis(s.toSun, t, b);
        int lit = 0;
        for (int i = 0; i < s.sunRays; ++i) {
            // Spread over about 1.5 degrees for soft penumbrae.
            const float a = 2 * kPi * Hash01(seed * 31 + i),
                        r = 0.026f * std::sqrt(Hash01(seed * 17 + i + 7));
            const Vec3 d = Normalize(s.toSun + t * (r * std::cos(a)) + b * (r * std::sin(a)));
            if (!m_occ.Occluded(origin, d, 6000, ignore))
                ++lit;
        }
        sun = ndl * float(lit) / float(s.sunRays);
    }
    Vec3 t, b;
    Basis(n, t, b);
    int open = 0;
    for (int i = 0; i < s.skyRays; ++i) {
        const float u1 = (i + Hash01(seed * 13 + i * 3 + 1)) / s.skyRays,
                    u2 = Hash01(seed * 7 + i * 5 + 2);
        const float r = std::sqrt(u1), a = 2 * kPi * u2;
        const Vec3 d =
            Normalize(t * (r * std::cos(a)) + b * (r * std::sin(a)) + n * std::sqrt(1 - u1));
        if (!m_occ.Occluded(origin, d, s.occlusionDistance, ignore))
            ++open;
    }
    // Surfaces facing down see less sky.
    const float sky = (float(open) / s.skyRays) * (0.75f + 0.25f * n.z);
    auto channel = [&](float sunC, float skyC) {
        return imagegen::Clamp01(0.5f * (s.sunStrength * sun * sunC + s.skyStrength * sky * skyC));
    };
    return {channel(s.sunColor.r, s.skyColor.r), channel(s.sunColor.g, s.skyColor.g),
            channel(s.sunColor.b, s.skyColor.b), 1};
}

imagegen::Image LightBaker::Bake(const std::vector<LightPatch>& patches, const D3DXMATRIX& world,
                                 int size, int ignore) const {
    imagegen::Image img(size, size, {0.25f, 0.25f, 0.25f, 1});
    uint32_t seed = 1;
    for (const LightPatch& p : patches) {
        Vec3 c[4], nn[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = TransformPoint(p.corner[k], world);
            nn[k] = TransformNormal(p.normal[k], world);
        }
        const int x0 = std::max(0, int(std::floor(p.u0 * size))),
                  x1 = std::min(size, int(std::ceil(p.u1 * size)));
        const int y0 = std::max(0, int(std::floor(p.v0 * size))),
                  y1 = std::min(size, int(std::ceil(p.v1 * size)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
                if (u < p.u0 || u >= p.u1 || v < p.v0 || v >= p.v1)
                    continue;
                const float s = (u - p.u0) / (p.u1 - p.u0), t = (v - p.v0) / (p.v1 - p.v0);
                const Vec3 pos = OnTriangles(c, s, t);
                const Vec3 n = Normalize(Lerp(Lerp(nn[0], nn[1], s), Lerp(nn[3], nn[2], s), t));
                img.At(x, y) = Shade(pos, n, seed++ * 2654435761u, ignore);
            }
    }
    return img;
}

} // namespace scenegen
