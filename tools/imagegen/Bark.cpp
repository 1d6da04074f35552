// Bark for the trunks of the forest trees.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/HeightField.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Textures.h"

#include <cmath>

namespace imagegen {

// Colour and relief are built per pixel in one pass; the relief is turned into shading only after
// the whole height field is filled.
Image Bark(int size, uint32_t seed) {
    CheckTextureSize(size);
    // Keeps the relief's slope the same at any size: a 512-pixel texture doubles the heights along
    // with the doubled distances.
    const float scale = size / 256.0f;
    Image image(size, size);
    HeightField height(size, size);
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        // Warps the horizontal coordinate slightly with low-frequency noise so the furrows wander
        // instead of running straight.
        const float wu = u + 0.04f * Fbm(u, v, {3, 2, 3, 0.5f, seed});
        const float furrow = Ridged(wu, v, {9, 1, 4, 0.45f, seed + 1});
        // Plates between the furrows, broken across by short cracks.
        const Cell plate = Worley(wu, v, 9, 4, seed + 2);
        // Near a plate border f2 − f1 is close to 0, giving 0.75; more than 0.04 inside a plate it
        // reaches 1.
        const float across = 0.75f + 0.25f * SmoothStep(0.0f, 0.04f, plate.f2 - plate.f1);
        const float depth = SmoothStep(0.5f, 0.97f, furrow);
        const float rough = Fbm(u, v, {12, 6, 3, 0.5f, seed + 3});
        // Furrows (depth near 1) are low and plate tops high; the across factor sinks the cracks
        // between plates a little.
        height.At(x, y) = ((1.0f - depth) * (0.7f + 0.3f * across) + 0.15f * rough) * 10.0f * scale;

        const float plateTone = 0.85f + 0.3f * procgen::HashUnit(int(plate.id), 4, seed);
        Rgba top =
            Scale(Lerp(Rgb8(104, 94, 82), Rgb8(128, 118, 104), 0.5f + 0.5f * rough), plateTone);
        c = Lerp(top, Rgb8(34, 27, 22), SmoothStep(0.35f, 0.9f, depth));
        c = Scale(c, 0.7f + 0.3f * across);
        const float lichen = SmoothStep(0.25f, 0.5f, Fbm(u, v, {5, 5, 4, 0.5f, seed + 4})) *
                             SmoothStep(0.6f, 0.2f, depth);
        c = Lerp(c, Rgb8(138, 148, 116), 0.75f * lichen);
        const float moss = SmoothStep(0.35f, 0.6f, Fbm(u, v, {3, 3, 3, 0.5f, seed + 5})) *
                           SmoothStep(0.3f, 0.8f, depth);
        c = Lerp(c, Rgb8(54, 70, 34), 0.6f * moss);
    });
    // Runs after ForEach because Shade reads neighbouring heights, which must already be filled.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.At(x, y) = Scale(image.At(x, y), height.Shade(x, y, 0.45f));
    CoolForWarmAmbient(image);
    return image;
}

} // namespace imagegen
