// Foam, falling water and caustics: soft alpha, tileable, unlit colours.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

Image Foam(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float raw =
            Fbm(u, v, {3, 3, 5, 0.5f, seed}) + 0.3f * Fbm(u, v, {8, 3, 3, 0.5f, seed + 1});
        const float patch = SmoothStep(-0.15f, 0.3f, raw);
        // Bubbles at three sizes: bright rims, thin film inside.
        float bubble = 0;
        const int periods[] = {14, 28, 56};
        for (int k = 0; k < 3; ++k) {
            // Each of the three cell sizes is given its own seed, so their bubbles do not line up.
            const Cell cell = Worley(u, v, periods[k], periods[k], seed + 2 + k, 0.9f);
            const float radius = 0.26f + 0.2f * procgen::HashUnit(int(cell.id), 0, seed);
            const float rimWidth = 0.06f + 0.03f * k;
            // A bell curve of the distance from radius: it is 1 on the rim and exp(-1) ≈ 0.37 one
            // rimWidth away (0.06 for the largest bubbles).
            const float rim =
                std::exp(-((cell.f1 - radius) * (cell.f1 - radius)) / (rimWidth * rimWidth));
            const float film = cell.f1 < radius ? 0.3f : 0.0f;
            // A cell whose second hash falls at or above 0.75 is drawn at a quarter of its
            // strength, which thins out the bubbles.
            const float present = procgen::HashUnit(int(cell.id), 1, seed) < 0.75f ? 1.0f : 0.25f;
            // The maximum over the three scales is kept rather than a sum. Because rim ≤ 1, film ≤
            // 0.3 and present ≤ 1, bubble stays within 0..1.
            bubble = std::max(bubble, std::max(rim, film) * present);
        }
        const float core = SmoothStep(0.12f, 0.45f, raw);
        c = Lerp(Rgb8(196, 210, 218), Rgb8(244, 248, 250), std::max(bubble, core));
        // Between bubbles, inside a full patch with no core, alpha is 0.2. Full values of all
        // three would reach 1.7 and are clamped.
        c.a = Clamp01(patch * (0.2f + 0.8f * bubble) + 0.7f * core);
    });
    return image;
}

Image FallingWater(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float sheet = SmoothStep(-0.2f, 0.5f, Fbm(u, v, {20, 2, 3, 0.55f, seed}));
        const float lines = SmoothStep(0.7f, 0.95f, Ridged(u, v, {14, 1, 3, 0.5f, seed + 1}));
        const float clumps = SmoothStep(0.0f, 0.4f, Fbm(u, v, {6, 3, 4, 0.5f, seed + 2}));
        const float bright = std::max({sheet, lines, clumps});
        c = Lerp(Rgb8(150, 176, 190), Rgb8(246, 250, 252), bright);
        // Where all three layers are 0, alpha is still 0.25, the thin sheet. All three at 1 would
        // give 1.8, which clamps to 1.
        c.a = Clamp01(0.25f + 0.5f * sheet + 0.6f * lines + 0.45f * clumps);
    });
    return image;
}

Image WaterMist(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        // Wisps stretched upwards: fewer lattice cells along v.
        const float wisps = SmoothStep(-0.35f, 0.6f, Fbm(u, v, {5, 2, 4, 0.55f, seed}));
        const float fine = 0.75f + 0.25f * Fbm(u, v, {16, 8, 2, 0.5f, seed + 1});
        // Gone at the sides and the top, thickest just above the water.
        const float side = SmoothStep(0.0f, 0.3f, u) * SmoothStep(1.0f, 0.7f, u);
        // The second factor also fades the last rows before v = 1, so the mist's bottom edge stays
        // soft.
        const float rise = SmoothStep(0.03f, 0.8f, v) * SmoothStep(1.0f, 0.94f, v);
        c = Lerp(Rgb8(214, 222, 226), Rgb8(246, 248, 250), wisps);
        // Alpha reaches at most 0.34, where every factor is 1.
        c.a = Clamp01(0.34f * wisps * fine * side * rise);
    });
    return image;
}

Image WaterCaustics(int size, uint32_t seed) {
    CheckTextureSize(size);
    Image image(size, size);
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float wu = u + 0.03f * Fbm(u, v, {3, 3, 3, 0.5f, seed});
        const float wv = v + 0.03f * Fbm(u, v, {3, 3, 3, 0.5f, seed + 1});
        const Cell a = Worley(wu, wv, 6, 6, seed + 2);
        const Cell b = Worley(wu, wv, 11, 11, seed + 3);
        // n1 nears 1 where a.f2 - a.f1 is below 0.14, which draws lines along the borders between
        // cells.
        const float n1 = 1.0f - SmoothStep(0.0f, 0.14f, a.f2 - a.f1);
        const float n2 = 1.0f - SmoothStep(0.0f, 0.12f, b.f2 - b.f1);
        const float caustic = std::pow(std::max(n1, 0.7f * n2), 1.4f);
        c = Rgb8(255, 248, 222);
        // The colour is fixed, so only alpha carries the pattern. Caustic values above about 0.87
        // saturate after the 1.15 gain.
        c.a = Clamp01(caustic * 1.15f);
    });
    return image;
}

} // namespace imagegen
