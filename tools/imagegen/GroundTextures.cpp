// The ground of the clearing: meadow, path, banks and the pond bed.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/GrassStrokes.h"
#include "tools/imagegen/HeightField.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {

// Pebbles from cellular noise: a rounded stone in some cells.  Returns the
// stone's height (0 outside) and its colour.
struct Pebble {
    // A height of 0 means no stone here; callers test height > 0.
    float height = 0;
    Rgba color;
};

// Each Worley cell holds a stone only when its id's hash is below chance. The radius, in cell
// units, is 0.2..0.38 times a factor of 0.75..1.2 that varies with the angle around the cell
// centre, which makes the outline irregular.
Pebble PebbleAt(float u, float v, int period, uint32_t seed, float chance) {
    const Cell cell = Worley(u, v, period, period, seed, 0.8f);
    Pebble p;
    if (procgen::HashUnit(int(cell.id), 0, seed) >= chance)
        return p;
    const float dx = (u - cell.u) * period, dy = (v - cell.v) * period;
    // Maps the angle from -π..π to 0..1 (0.159 is 1/2π).
    const float around = std::atan2(dy, dx) * 0.15915494f + 0.5f;
    const float wobble =
        ValueNoise(around, procgen::HashUnit(int(cell.id), 4, seed), 5, 1, seed + cell.id % 97);
    const float radius =
        (procgen::HashUnit(int(cell.id), 1, seed) * 0.18f + 0.2f) * (0.75f + 0.45f * wobble);
    if (cell.f1 >= radius)
        return p;
    // The profile is a flat-topped dome: r = 0 gives 1, r = 0.5 gives 0.75^0.35 ≈ 0.90, and it
    // drops steeply to 0 at the rim.
    const float r = cell.f1 / radius;
    p.height = std::pow(1.0f - r * r, 0.35f);
    const float tone = procgen::HashUnit(int(cell.id), 2, seed);
    p.color = Lerp(Rgb8(112, 106, 96), Rgb8(168, 158, 140), tone);
    // About 30% of the stones are tinted halfway to a reddish brown.
    if (procgen::HashUnit(int(cell.id), 3, seed) < 0.3f)
        p.color = Lerp(p.color, Rgb8(150, 118, 88), 0.5f);
    return p;
}

// The height field must match the image's size; each pixel's colour is scaled by its light factor.
void Shade(Image& image, const HeightField& height, float strength) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = Scale(image.At(x, y), height.Shade(x, y, strength));
}

} // namespace

Image MeadowGrass(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float p = 0.5f + 0.5f * Fbm(u, v, {3, 3, 5, 0.5f, seed});
        c = Ramp({{0.0f, Rgb8(46, 72, 28)},
                  {0.35f, Rgb8(72, 104, 38)},
                  {0.7f, Rgb8(108, 120, 48)},
                  {1.0f, Rgb8(136, 128, 70)}},
                 p);
        const float soil = SmoothStep(0.35f, 0.6f, Fbm(u, v, {5, 5, 4, 0.5f, seed + 1}));
        c = Lerp(c, Rgb8(92, 76, 54), 0.5f * soil);
        // The shadowed depth between blades.
        c = Scale(c, 0.55f + 0.25f * ValueNoise(u, v, size / 4, size / 4, seed + 2));
    });
    // Density 1 keeps every stroke; strokes take their colour from the darkened ground, so the
    // order of these steps matters.
    PaintGrassStrokes(image, seed + 3, 15000, [](float, float) { return 1.0f; });
    // A few clusters of small white and yellow flowers.
    procgen::Rng rng(seed + 4);
    const float s = float(size);
    for (int cluster = 0; cluster < 40; ++cluster) {
        const Vec2 centre{rng.Unit() * s, rng.Unit() * s};
        const Rgba petal = rng.Unit() < 0.5f ? Rgb8(236, 234, 222) : Rgb8(232, 198, 60);
        // Each flower is its own small disc, stamped Over the strokes.
        const int n = 2 + int(rng.Below(5));
        for (int i = 0; i < n; ++i) {
            const Vec2 at = centre + Vec2{rng.Spread(0.02f * s), rng.Spread(0.02f * s)};
            const float r = rng.Range(0.0025f, 0.004f) * s;
            const int x0 = int(at.x - r - 2), y0 = int(at.y - r - 2);
            Stamp(
                image, x0, y0, x0 + int(2 * r) + 5, y0 + int(2 * r) + 5,
                [&](Vec2 p) {
                    Rgba c = petal;
                    c.a = Coverage(DiscDistance(p, at, r));
                    return c;
                },
                Blend::Over);
        }
    }
    // Runs last so the strokes and flowers get the same colour shift.
    CoolForWarmAmbient(image);
    return image;
}

// Colour and height are built together per pixel. Shade needs the finished field because it reads
// neighbours, so it must run after ForEach.
Image PathSoil(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    HeightField height(size, size);
    // Heights are scaled relative to 256 px so the relief keeps its look at every size.
    const float scale = size / 256.0f;
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        c = Lerp(Rgb8(104, 84, 62), Rgb8(142, 118, 90),
                 0.5f + 0.5f * Fbm(u, v, {4, 4, 5, 0.5f, seed}));
        const float grain = ValueNoise(u, v, size / 2, size / 2, seed + 1);
        c = Scale(c, 0.86f + 0.28f * grain);
        const Cell crack = Worley(u, v, 6, 6, seed + 2);
        const float crackMask = SmoothStep(0.0f, 0.3f, Fbm(u, v, {4, 4, 3, 0.5f, seed + 3}));
        c = Scale(c,
                  1.0f - 0.45f * crackMask * (1.0f - SmoothStep(0.0f, 0.04f, crack.f2 - crack.f1)));
        float h = 0.5f * grain + 1.5f * Fbm(u, v, {6, 6, 3, 0.5f, seed + 4});
        for (int layer = 0; layer < 2; ++layer) {
            // There are two stone layers: period 18 with chance 0.12 gives large stones, period 36
            // with chance 0.18 smaller ones. Where they overlap the second layer's colour wins,
            // and the height keeps the maximum, with large stones raised 2.5×.
            const Pebble pebble =
                PebbleAt(u, v, layer ? 36 : 18, seed + 5 + layer, layer ? 0.18f : 0.12f);
            if (pebble.height > 0) {
                c = Lerp(c, Scale(pebble.color, 0.9f + 0.2f * grain),
                         SmoothStep(0.0f, 0.25f, pebble.height));
                h = std::max(h, pebble.height * (layer ? 1.5f : 2.5f));
            }
        }
        // Specks of grit.
        const float speck = ValueNoise(u, v, size, size, seed + 7);
        // Grit specks: the highest noise values brighten a pixel by 20%, the lowest darken it by
        // 20%.
        if (speck > 0.8f)
            c = Scale(c, 1.2f);
        else if (speck < 0.15f)
            c = Scale(c, 0.8f);
        height.At(x, y) = h * scale;
    });
    Shade(image, height, 0.9f);
    CoolForWarmAmbient(image);
    return image;
}

Image PondBank(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    HeightField height(size, size);
    const float scale = size / 256.0f;
    // One function serves both the green tint and the stroke placement, so painted blades fall
    // where the mud is tinted green.
    auto grassDensity = [seed](float u, float v) {
        return SmoothStep(0.1f, 0.4f, Fbm(u, v, {3, 3, 4, 0.5f, seed + 1}));
    };
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        const float tone = 0.5f + 0.5f * Fbm(u, v, {4, 4, 5, 0.5f, seed});
        c = Lerp(Rgb8(58, 48, 36), Rgb8(94, 78, 58), tone);
        c = Scale(c, 0.88f + 0.24f * ValueNoise(u, v, size / 2, size / 2, seed + 2));
        // Puddles reflecting the sky where the mud lies low.
        const float puddle = SmoothStep(0.3f, 0.5f, -Fbm(u, v, {4, 4, 4, 0.5f, seed + 3}));
        c = Lerp(c, Scale(c, 0.7f), puddle);
        c = Lerp(c, Rgb8(92, 98, 100),
                 0.3f * puddle * (0.5f + 0.5f * Fbm(u, v, {16, 16, 2, 0.5f, seed + 8})));
        // Puddles lie flat at height 0; elsewhere the mud rises with its tone.
        float h = (1.0f - puddle) * 2.0f * tone;
        const Pebble pebble = PebbleAt(u, v, 12, seed + 4, 0.18f);
        if (pebble.height > 0) {
            c = Lerp(c, Scale(pebble.color, 0.7f), SmoothStep(0.0f, 0.2f, pebble.height));
            h = std::max(h, pebble.height * 3.0f);
        }
        // Grass grows on the higher, drier mud.
        c = Lerp(c, Rgb8(60, 82, 34), 0.6f * grassDensity(u, v));
        height.At(x, y) = h * scale;
    });
    // Shading comes before the strokes, so the strokes are not shaded again but pick up the shaded
    // ground colour at their roots.
    Shade(image, height, 0.8f);
    PaintGrassStrokes(image, seed + 5, 3000, grassDensity);
    CoolForWarmAmbient(image);
    return image;
}

Image PondBed(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    HeightField height(size, size);
    // Heights are scaled relative to 512 px here, not 256.
    const float scale = size / 512.0f;
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        // Depth: 1 in the deep middle, 0 at the rim, with an irregular outline.
        const float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f;
        // r is 1 at the midpoints of the edges and about 1.41 at the corners; the noise roughens
        // the outline.
        const float r = std::sqrt(dx * dx + dy * dy) + 0.12f * Fbm(u, v, {3, 3, 3, 0.5f, seed});
        // Depth is 1 where r < 0.1 and 0 beyond 0.95.
        const float depth = 1.0f - SmoothStep(0.1f, 0.95f, r);

        c = Lerp(Rgb8(138, 124, 90), Rgb8(96, 92, 66),
                 0.5f + 0.5f * Fbm(u, v, {6, 6, 5, 0.5f, seed + 1}));
        c = Scale(c, 0.9f + 0.2f * ValueNoise(u, v, size / 2, size / 2, seed + 2));
        float h = Fbm(u, v, {8, 8, 3, 0.5f, seed + 3});
        // Pebbles, most on the shallow shelf.
        const Pebble pebble = PebbleAt(u, v, 26, seed + 4, 0.22f * (1.0f - depth) + 0.02f);
        if (pebble.height > 0) {
            c = Lerp(c, Lerp(c, pebble.color, 0.6f), SmoothStep(0.0f, 0.25f, pebble.height));
            h = std::max(h, pebble.height * 1.5f);
        }
        // Strands of weed at mid depth.
        const float strands = Ridged(u, v, {10, 10, 3, 0.5f, seed + 5});
        const float patches = SmoothStep(0.0f, 0.35f, Fbm(u, v, {4, 4, 3, 0.5f, seed + 6}));
        // Weed appears only on high ridged strands inside noise patches, and only where the depth
        // rises past about 0.1.
        const float weed =
            SmoothStep(0.82f, 0.95f, strands) * patches * SmoothStep(0.1f, 0.45f, depth);
        c = Lerp(c, Rgb8(44, 66, 30), 0.85f * weed);
        // Seen through the water: the bed fades into a green-brown murk
        // that deepens towards the middle, with faint bands of light.
        c = Scale(c, 1.0f - 0.55f * std::pow(depth, 1.2f));
        const float murk = 0.45f + 0.45f * depth;
        // The blend weight rises from 0.45 at the rim to 0.9 in the middle, towards a murk colour
        // that darkens with depth.
        c = Lerp(c, Lerp(Rgb8(56, 76, 58), Rgb8(24, 44, 42), depth), murk);
        const float bands = Ridged(u, v, {5, 5, 2, 0.5f, seed + 7});
        // Bands brighten by up to 18% at the rim and up to 7.2% in the middle.
        c = Scale(c, 1.0f + 0.18f * SmoothStep(0.7f, 0.95f, bands) * (1.0f - 0.6f * depth));
        // The relief is scaled by 1 - murk, 0.55 at the rim and 0.1 in the middle, so the deep bed
        // looks flatter.
        height.At(x, y) = h * 3.0f * scale * (1.0f - murk);
    });
    Shade(image, height, 0.6f);
    CoolForWarmAmbient(image);
    return image;
}

} // namespace imagegen
