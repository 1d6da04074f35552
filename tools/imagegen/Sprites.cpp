// The halo, flare and spray sprites: light on black, zero at their borders
// so the additive quads show no edge.
#include "tools/imagegen/Sprites.h"

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace imagegen {

namespace {

// Paints a sprite from a function of the position relative to the centre in
// units of the half size (1 at the edge midpoints); the light it returns
// fades out before the border.
template <class Light> Image Sprite(int size, Light light) {
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const Vec2 p{u * 2.0f - 1.0f, v * 2.0f - 1.0f};
        const float r = Length(p);
        const float fade = 1.0f - SmoothStep(0.82f, 0.98f, r);
        const Rgba l = light(p, r);
        c = {Clamp01(l.r * fade), Clamp01(l.g * fade), Clamp01(l.b * fade), 1};
    });
    return image;
}

Rgba Tint(float r, float g, float b, float k) {
    return {r * k, g * k, b * k, 1};
}

} // namespace

Image SunHalo() {
    return Sprite(256, [](Vec2 p, float r) {
        const float core = 0.55f * std::exp(-r / 0.05f);
        const float glow = 0.5f * std::exp(-r / 0.2f) + 0.22f * std::exp(-r / 0.5f);
        const float angle = std::atan2(p.y, p.x);
        const float rays =
            0.06f *
            std::pow(std::fabs(std::cos(6.0f * angle + 0.3f * std::sin(3.0f * angle))), 30.0f) *
            std::exp(-r / 0.45f);
        const float k = core + glow + rays;
        const Rgba warm = Lerp(Rgba{1.0f, 0.97f, 0.9f, 1}, Rgba{1.0f, 0.76f, 0.48f, 1},
                               SmoothStep(0.0f, 0.5f, r));
        return Scale(warm, k);
    });
}

int FlareSpriteSize(int number) {
    if (number < 1 || number > kFlareCount)
        throw std::invalid_argument("flare sprites are numbered 1 to 7");
    return (number == 5 || number == 6) ? 128 : 64;
}

Image FlareSprite(int number) {
    const int size = FlareSpriteSize(number);
    switch (number) {
    case 1: // a soft warm disc, a little brighter towards its edge
        return Sprite(size, [](Vec2, float r) {
            return Tint(1.0f, 0.62f, 0.32f,
                        0.36f * SmoothStep(0.72f, 0.5f, r) * (0.55f + 0.45f * r / 0.6f));
        });
    case 2: // a thin teal ring
        return Sprite(size, [](Vec2, float r) {
            return Tint(0.32f, 0.72f, 0.62f, 0.5f * std::exp(-std::pow((r - 0.6f) / 0.07f, 2.0f)));
        });
    case 3: // a pale filled hexagon with a brighter border
        return Sprite(size, [](Vec2 p, float) {
            const float d = HexagonDistance(p, {0, 0}, 0.62f, 0.2f);
            const float fill = Coverage(d, 0.08f);
            const float border = std::exp(-(d * d) / 0.003f);
            return Tint(0.62f, 0.72f, 0.34f, 0.22f * fill + 0.16f * border);
        });
    case 4: // a small bright blue-white core
        return Sprite(size, [](Vec2, float r) {
            const float k = 0.9f * std::exp(-r * r / 0.02f) + 0.25f * std::exp(-r / 0.25f);
            return Tint(0.86f, 0.92f, 1.0f, k);
        });
    case 5: // a large faint violet hexagon
        return Sprite(size, [](Vec2 p, float r) {
            const float d = HexagonDistance(p, {0, 0}, 0.7f, 0.2f);
            const float fill = Coverage(d, 0.06f) * (0.6f + 0.4f * r);
            const float border = std::exp(-(d * d) / 0.002f);
            return Tint(0.46f, 0.4f, 0.86f, 0.16f * fill + 0.14f * border);
        });
    case 6: // a wide ring split into colours: red outside, blue inside
        return Sprite(size, [](Vec2, float r) {
            const float t = (r - 0.62f) / 0.1f; // -1 inside .. 1 outside
            const float k = 0.32f * std::exp(-t * t);
            const Rgba hue = t < 0
                                 ? Lerp(Rgba{0.45f, 0.9f, 0.6f, 1}, Rgba{0.35f, 0.5f, 1.0f, 1}, -t)
                                 : Lerp(Rgba{0.45f, 0.9f, 0.6f, 1}, Rgba{1.0f, 0.42f, 0.3f, 1}, t);
            return Scale(hue, k);
        });
    case 7: // a pinkish disc with a bright rim
        return Sprite(size, [](Vec2, float r) {
            const float fill = SmoothStep(0.72f, 0.6f, r);
            const float rim = std::exp(-std::pow((r - 0.64f) / 0.05f, 2.0f));
            return Tint(1.0f, 0.52f, 0.46f, 0.2f * fill + 0.3f * rim);
        });
    }
    throw std::invalid_argument("flare sprites are numbered 1 to 7");
}

// About forty of these overlap at the densest part of a splash and the
// show lights them to nearly twice their vertex colour, so each carries
// only a trace of light: a soft cloud with a few brighter droplets,
// falling off smoothly to black.  The sum then reads as mist.
Image SprayPuff() {
    return Sprite(64, [](Vec2 p, float r) {
        const float u = p.x * 0.5f + 0.5f, v = p.y * 0.5f + 0.5f;
        const float mottle = 0.7f + 0.3f * Fbm(u, v, {4, 4, 3, 0.5f, 118});
        const float cloud = std::exp(-r * r / 0.16f) * mottle;
        const Cell drop = Worley(u, v, 9, 9, 119, 0.8f);
        const float droplets = std::exp(-drop.f1 * drop.f1 / 0.02f) * SmoothStep(0.75f, 0.3f, r);
        // Cool, since the splash systems' own colours are warm.
        return Tint(0.8f, 0.96f, 1.0f, kSprayPeak * (cloud + 0.5f * droplets));
    });
}

} // namespace imagegen
