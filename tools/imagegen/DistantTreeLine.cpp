// The ring of distant forest against the sky.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

// Draws two rows of crowns onto a transparent image, then fills the lower part with a solid forest
// band; the output depends only on the sizes and seed.
Image DistantTreeLine(int width, int height, uint32_t seed) {
    CheckTextureSize(width);
    CheckTextureSize(height);
    procgen::Rng rng(seed);
    const float w = float(width), h = float(height);
    Image image(width, height, Rgba{0, 0, 0, 0});

    // Two rows: hazy and high behind, darker and lower in front.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0, the paler back row, is drawn first; layer 1 is darker and is composited over
        // it.
        const Rgba color = layer ? Rgb8(62, 86, 68) : Rgb8(104, 128, 126);
        const float topMin = layer ? 0.38f : 0.16f, topMax = layer ? 0.6f : 0.42f;
        const int crowns = layer ? 48 : 64;
        for (int i = 0; i < crowns; ++i) {
            // Crown i sits in the i-th of `crowns` equal slots, shifted right by up to 0.8 of a
            // slot.
            const float x = (i + rng.Range(0.0f, 0.8f)) / crowns * w;
            const float top = rng.Range(topMin, topMax) * h;
            const bool conifer = rng.Unit() < 0.4f;
            const float spread = rng.Range(0.05f, 0.09f) * h;
            // The order of rng calls here decides every later crown, so reordering or inserting a
            // call changes the whole picture.
            const uint32_t crownSeed = uint32_t(rng.Next());
            const float radius = rng.Range(0.09f, 0.16f) * h;
            // The stamp box spans three radii plus 3 pixels either side of the centre and runs
            // from just above the top to the image bottom.
            const int x0 = int(x - 3 * radius - 3), x1 = int(x + 3 * radius + 3);
            Stamp(
                image, x0, int(std::max(0.0f, top - 2)), x1, height,
                [&](Vec2 p) {
                    float d;
                    if (conifer) {
                        // A narrow spire widening downwards.
                        const float down = p.y - top;
                        // Half-width grows linearly downwards: 0.35·h below the top it equals
                        // `spread`.
                        d = std::fabs(p.x - x) - std::max(0.0f, down) * (spread / (0.35f * h));
                        // Cuts off everything above the tip.
                        d = std::max(d, top - p.y);
                    } else {
                        // A round crown of three lumps over a solid base.
                        d = std::min({DiscDistance(p, {x, top + radius}, radius),
                                      DiscDistance(p, {x - radius * 0.8f, top + radius * 1.5f},
                                                   radius * 0.85f),
                                      DiscDistance(p, {x + radius * 0.8f, top + radius * 1.4f},
                                                   radius * 0.9f)});
                        // Adds a solid block 1.4 radii wide from 1.6 radii below the top
                        // downwards, so the round crown has no gap underneath.
                        d = std::min(d, std::max(std::fabs(p.x - x) - radius * 1.4f,
                                                 top + radius * 1.6f - p.y));
                    }
                    // Leafy, ragged outline.
                    d += 1.2f *
                         (ValueNoise(p.x / w, p.y / h, width / 4, height / 4, crownSeed) - 0.5f) *
                         2.0f;
                    // Noise on the distance gives up to ±1.2 pixels of ragged edge; a second noise
                    // varies the tone by 0.9 to 1.06.
                    const float shade = 0.9f + 0.16f * ValueNoise(p.x / w, p.y / h, width / 4,
                                                                  height / 3, crownSeed + 1);
                    Rgba c =
                        Scale(color, shade * (1.05f - 0.35f * Clamp01((p.y - top) / (0.6f * h))));
                    c.a = Coverage(d);
                    return c;
                },
                Blend::Over);
        }
    }
    // The forest mass below the crowns is solid.
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        // The band fades in between 66 % and 72 % of the height and is solid below.
        const float solid = SmoothStep(0.66f, 0.72f, v);
        if (solid > 0) {
            const Rgba floor = Scale(
                Rgb8(52, 72, 58), 0.85f + 0.3f * ValueNoise(u, v, width / 8, height / 8, seed + 1));
            // Where crowns already cover a pixel the band is blended at half strength, so they
            // stay visible over it.
            c = BlendPixel(c, floor, solid * (1.0f - c.a * 0.5f), Blend::Over);
        }
    });
    return image;
}

} // namespace imagegen
