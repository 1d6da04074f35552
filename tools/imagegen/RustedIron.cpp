// Rusted iron for the wheel's axle and fittings.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

// Works in three passes over the pixels: a rust mask goes into `rust`, column streaks are built
// from it into `streak`, and the final pass reads both, indexed `y * size + x`, to colour each
// pixel.
Image RustedIron(int size, uint32_t seed) {
    CheckTextureSize(size);
    // The texture's size relative to 128 pixels, so the streak decay below covers the same
    // fraction of the texture at any size.
    const float scale = size / 128.0f;
    std::vector<float> rust(size_t(size) * size);
    Image image(size, size);
    image.ForEach([&](int x, int y, float u, float v, Rgba&) {
        const float m = Fbm(u, v, {3, 3, 5, 0.55f, seed}) +
                        0.25f * ValueNoise(u, v, size / 4, size / 4, seed + 1);
        // m at or below -0.1 gives bare iron and m at or above 0.25 gives full rust.
        rust[size_t(y) * size + x] = SmoothStep(-0.1f, 0.25f, m);
    });
    // Rust runs down: a decaying maximum along each column, twice round so
    // the wrap is steady.
    std::vector<float> streak(rust.size());
    // Per-pixel decay: at size 128 a streak keeps 96.5% per row; at 256, keep = 0.965^0.5 ≈ 0.982,
    // so two rows there fade as much as one row at 128.
    const float keep = std::pow(0.965f, 1.0f / scale);
    for (int x = 0; x < size; ++x) {
        float run = 0;
        // The second pass starts with the run carried off the bottom of the column, so streaks
        // cross the wrap into the top rows, and its writes overwrite the first pass's.
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < size; ++y) {
                // A rusty pixel restarts the run at its own strength; below it the run decays
                // geometrically until stronger rust takes over.
                run = std::max(rust[size_t(y) * size + x], run * keep);
                streak[size_t(y) * size + x] = run;
            }
    }
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        const size_t i = size_t(y) * size + x;
        Rgba iron = Scale(Rgb8(80, 78, 76),
                          0.85f + 0.3f * (0.5f + 0.5f * Fbm(u, v, {4, 4, 3, 0.5f, seed + 2})));
        iron = Scale(iron, 0.92f + 0.12f * ValueNoise(u, v, size, 8, seed + 3)); // rolling marks
        const float tint = 0.5f + 0.5f * Fbm(u, v, {6, 6, 4, 0.5f, seed + 4});
        const Rgba rustColor =
            Ramp({{0.0f, Rgb8(86, 42, 24)}, {0.5f, Rgb8(146, 72, 32)}, {1.0f, Rgb8(176, 110, 54)}},
                 tint);
        const float runMottle = 0.5f + 0.5f * ValueNoise(u, v, size / 2, 6, seed + 5);
        // Streaks add at most 70% rust, broken up by the mottle; the mask itself wins wherever it
        // is stronger.
        const float amount = std::max(rust[i], 0.7f * streak[i] * runMottle);
        c = Lerp(iron, rustColor, amount);
        const Cell pits = Worley(u, v, 18, 18, seed + 6);
        // With the edges reversed, the darkening grows as f1 falls from 0.16 to 0.05, up to 45%,
        // and is weighted 0.4 to 1 by the rust.
        c = Scale(c, 1.0f - 0.45f * SmoothStep(0.16f, 0.05f, pits.f1) * (0.4f + 0.6f * rust[i]));
        // Flaking: raised edges of some rust cells.
        const Cell flakes = Worley(u, v, 9, 9, seed + 7);
        // Only cells whose id is a multiple of 4 flake, brightening near their borders where f2 -
        // f1 is below 0.06.
        if (flakes.id % 4 == 0)
            c = Scale(c, 1.0f + 0.25f * rust[i] *
                                    (1.0f - SmoothStep(0.0f, 0.06f, flakes.f2 - flakes.f1)));
        // The brightening scales can push channels past 1, so all three are clamped and alpha is
        // opaque.
        c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1};
    });
    CoolForWarmAmbient(image);
    return image;
}

} // namespace imagegen
