// The sky dome, its clouds and the sun's disc (unlit, drawn as they are).
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace imagegen {

namespace {

constexpr float kPi = 3.14159265f;

// Azimuth and elevation of the low sun in the west-south-west, where the
// scene places its sun disc and casts its shadows from.
constexpr float kSunAzimuth = 0.6875f * 2.0f * kPi;
constexpr float kSunElevation = 20.0f * kPi / 180.0f;

struct Dir {
    float x, y, z;
};

Dir Direction(float azimuth, float elevation) {
    return {std::sin(azimuth) * std::cos(elevation), std::cos(azimuth) * std::cos(elevation),
            std::sin(elevation)};
}

} // namespace

Image SkyGradient(int width, int height, uint32_t seed) {
    CheckTextureSize(width);
    CheckTextureSize(height);
    const Dir sun = Direction(kSunAzimuth, kSunElevation);
    Image image(width, height);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float azimuth = u * 2.0f * kPi;
        const float elevation = (1.0f - v) * 0.5f * kPi;
        c = Ramp({{0.0f, Rgb8(34, 72, 150)},
                  {0.45f, Rgb8(62, 110, 184)},
                  {0.8f, Rgb8(128, 170, 212)},
                  {1.0f, Rgb8(200, 214, 222)}},
                 v);
        // Warmth along the western horizon, strongest round the sun.
        const float west = 0.5f + 0.5f * std::cos(azimuth - kSunAzimuth);
        c = Lerp(c, Rgb8(238, 212, 162), SmoothStep(0.55f, 1.0f, v) * west * west * 0.75f);
        const Dir d = Direction(azimuth, elevation);
        const float angle =
            std::acos(std::clamp(d.x * sun.x + d.y * sun.y + d.z * sun.z, -1.0f, 1.0f));
        const float glow = 0.55f * std::exp(-angle / 0.45f) + 0.35f * std::exp(-angle / 0.12f);
        c = Lerp(c, Rgb8(255, 226, 164), Clamp01(glow));
        // The faintest unevenness, so the gradient does not look printed.
        c = Scale(c, 1.0f + 0.015f * Fbm(u, v, {4, 2, 3, 0.5f, seed}));
        c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1};
    });
    return image;
}

namespace {

// The distance from (u, v) to the gap's centre in units of its half axes,
// on the texture's repeating square; huge where there is no gap.
float GapDistance(float u, float v, const CloudGap* gap) {
    if (!gap)
        return 1e9f;
    const auto wrapped = [](float d) { return d - std::round(d); };
    const float du = wrapped(u - gap->u) / gap->ru, dv = wrapped(v - gap->v) / gap->rv;
    return std::sqrt(du * du + dv * dv);
}

Image CloudLayer(int size, uint32_t seed, const CloudGap* gap) {
    CheckTextureSize(size);
    auto density = [seed, gap](float u, float v) {
        const float billow = 1.0f - Worley(u, v, 4, 4, seed + 1).f1;
        const float d = 0.62f * Fbm(u, v, {2, 2, 7, 0.5f, seed}) + 0.4f * billow +
                        0.12f * Fbm(u, v, {16, 16, 3, 0.5f, seed + 2}) - 0.2f;
        // A ragged edge, so that the gap reads as a break in the clouds.
        const float ragged = 1.0f + 0.35f * Fbm(u, v, {12, 12, 3, 0.5f, seed + 3});
        const float keep = SmoothStep(0.3f, 1.0f, GapDistance(u, v, gap) * ragged);
        return d * keep - 0.3f * (1.0f - keep);
    };
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float d = density(u, v);
        // Lit from the west-ish side: brighter where density falls away
        // towards the light, darker in thick bases.
        const float towardsLight = density(u - 0.012f, v - 0.008f);
        const float lit = Clamp01((d - towardsLight) * 6.0f + 0.5f);
        const float thick = SmoothStep(0.05f, 0.45f, d);
        Rgba cloud = Lerp(Rgb8(252, 250, 244), Rgb8(186, 194, 212), thick * 0.75f);
        cloud = Lerp(cloud, Rgb8(255, 236, 206), 0.5f * lit * (1.0f - thick));
        const float alpha = SmoothStep(0.0f, 0.16f, d);
        // Between clouds the colour is a pale sky blue, so filtering and
        // separate scrolling never show dark fringes.
        c = Lerp(Rgb8(196, 212, 232), cloud, SmoothStep(0.0f, 0.12f, d + 0.05f));
        c.a = alpha * 0.92f;
    });
    return image;
}

} // namespace

Image Clouds(int size, uint32_t seed) {
    return CloudLayer(size, seed, nullptr);
}

Image CloudsWithGap(int size, uint32_t seed, const CloudGap& gap) {
    return CloudLayer(size, seed, &gap);
}

Image SunDisc(int size) {
    CheckTextureSize(size);
    const float s = float(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        const float radius = 0.18f;
        const float disc = Clamp01(0.5f - (r - radius) * s / 1.5f);
        const Rgba face =
            Lerp(Rgb8(255, 252, 236), Rgb8(255, 226, 160), SmoothStep(0.0f, radius, r));
        // A narrow corona: the show's halo sprite draws the wide glow.
        const float corona = 0.45f * std::exp(-std::max(0.0f, r - radius) / 0.025f);
        // The corona ends well inside the card, so that the card's black
        // margin stays exactly black after JPEG coding.
        const float fade = 1.0f - SmoothStep(0.22f, 0.3f, r);
        const float k = std::max(disc, corona) * fade;
        c = Lerp(Rgba{0, 0, 0, 1}, disc > corona ? face : Rgb8(255, 214, 150), k);
        c.a = 1;
    });
    return image;
}

} // namespace imagegen
