// Wooden surfaces of the mill, the wheel and the props.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Planks.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

// This and the next two functions fill a PlankStyle, build a square picture with Planks and cool
// it last.
Image WeatheredPlanks(int size, uint32_t seed) {
    CheckTextureSize(size);
    PlankStyle style;
    style.boards = 4;
    style.maxJoints = 2;
    style.colorA = Rgb8(132, 106, 80);
    style.colorB = Rgb8(150, 134, 112);
    style.weathered = Rgb8(140, 134, 124);
    style.weathering = 0.35f;
    style.grain = 0.3f;
    style.knotChance = 0.6f;
    style.cracks = 0.8f;
    Image image = Planks(size, size, seed, style);
    CoolForWarmAmbient(image);
    return image;
}

Image WetWheelWood(int size, uint32_t seed) {
    CheckTextureSize(size);
    PlankStyle style;
    style.boards = 2;
    style.maxJoints = 0;
    style.colorA = Rgb8(66, 46, 30);
    style.colorB = Rgb8(88, 64, 42);
    style.weathered = Rgb8(52, 50, 40);
    style.weathering = 0.35f;
    style.grain = 0.32f;
    style.ringsMin = 6;
    style.ringsMax = 11;
    style.knotChance = 0.35f;
    style.cracks = 0.35f;
    style.nails = false;
    style.wet = 1.0f;
    style.seam = 1.6f;
    Image image = Planks(size, size, seed, style);
    CoolForWarmAmbient(image);
    return image;
}

Image BarrelStaves(int size, uint32_t seed) {
    CheckTextureSize(size);
    PlankStyle style;
    style.boards = 8;
    style.maxJoints = 0;
    style.colorA = Rgb8(122, 86, 54);
    style.colorB = Rgb8(146, 106, 66);
    style.weathered = Rgb8(112, 98, 84);
    style.weathering = 0.3f;
    style.grain = 0.3f;
    style.knotChance = 0.15f;
    style.cracks = 0.3f;
    style.nails = false;
    style.seam = 0.9f;
    Image image = Planks(size, size, seed, style);
    // The iron is built at half size, but not below 64, the smallest size CheckTextureSize
    // accepts. A different seed keeps it from copying the planks' features.
    const Image iron = RustedIron(std::max(64, size / 2), seed + 1);
    const float halfHeight = 0.022f;
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        // There are two hoops near each end, each 0.044 tall: the one centred at 0.09 covers v
        // 0.068 to 0.112.
        for (float centre : {0.09f, 0.16f, 0.84f, 0.91f}) {
            const float d = (v - centre) / halfHeight; // -1..1 across the hoop
            if (std::fabs(d) < 1.0f) {
                // Rounded band: lighter at its upper edge, darker below.
                const float shade = 1.05f - 0.35f * d * d - 0.15f * d;
                c = Scale(iron.Sample(u * 2.0f, v * 4.0f), shade);
            } else if (d > 1.0f && d < 2.2f) {
                // The shadow spans 1.2 half-heights below each hoop and ramps the scale from 0.6
                // back to 1.
                c = Scale(c, 0.6f + 0.4f * SmoothStep(1.0f, 2.2f, d)); // shadow under the hoop
            }
        }
    });
    // Cooling runs after the hoops are drawn, so it applies to the iron as well as the wood.
    CoolForWarmAmbient(image);
    return image;
}

} // namespace imagegen
