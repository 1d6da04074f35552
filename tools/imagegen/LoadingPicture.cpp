// The loading picture: an evening vignette of the mill and its wheel by the
// pond, under the title.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Sprites.h"
#include "tools/imagegen/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {

constexpr int kSize = 512;
constexpr float kWaterLine = 338.0f;
constexpr float kPi = 3.14159265f;

// Signed distance to the mill house: stone floor, timber floor, roof and
// chimney in one silhouette.
float MillDistance(Vec2 p) {
    const float walls = RoundedBoxDistance(p, {228, 272}, {74, 68}, 1);
    // The roof: a steep triangle from the eaves to the ridge.
    const float ridgeY = 132, eavesY = 206, left = 140, right = 316;
    const float mid = (left + right) * 0.5f;
    const float slope = (eavesY - ridgeY) / (mid - left);
    const float roof = std::max(p.y - eavesY, (ridgeY - p.y) + slope * std::fabs(p.x - mid)) /
                       std::sqrt(1.0f + slope * slope * 0.5f);
    const float chimney = RoundedBoxDistance(p, {268, 160}, {9, 28}, 1);
    return std::min({walls, roof, chimney});
}

// The wheel: rim, spokes, hub and blades, turned a little.
float WheelDistance(Vec2 p) {
    const Vec2 c{342, 298};
    const float radius = 50;
    float d = RingDistance(p, c, radius - 4, 3.0f);
    d = std::min(d, RingDistance(p, c, radius - 16, 1.6f));
    d = std::min(d, DiscDistance(p, c, 7));
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4 + 0.2f;
        d = std::min(d, TaperedSegmentDistance(
                            p, c, c + Vec2{std::cos(a), std::sin(a)} * (radius - 4), 1.8f, 1.4f));
    }
    for (int i = 0; i < 16; ++i) {
        const float a = i * kPi / 8 + 0.1f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        d = std::min(d, TaperedSegmentDistance(p, c + dir * (radius - 6), c + dir * (radius + 8),
                                               2.6f, 2.6f));
    }
    return d;
}

// The flume on posts bringing water to the top of the wheel.
float FlumeDistance(Vec2 p) {
    float d = TaperedSegmentDistance(p, {350, 244}, {520, 214}, 4, 4);
    for (float x : {410.0f, 470.0f}) {
        const float y = 244 + (x - 350) * (214.0f - 244.0f) / 170.0f;
        d = std::min(d, TaperedSegmentDistance(p, {x, y}, {x + 2, kWaterLine + 4}, 2.2f, 2.6f));
    }
    return d;
}

// Warm lit windows and the door's glow in the house.
float WindowsDistance(Vec2 p) {
    float d = 1e9f;
    for (Vec2 w : {Vec2{190, 232}, Vec2{262, 232}, Vec2{190, 290}})
        d = std::min(d, RoundedBoxDistance(p, w, {9, 11}, 1));
    return std::min(d, RoundedBoxDistance(p, {252, 304}, {11, 20}, 1));
}

// The scene above the water line, before reflection.
Image Landscape() {
    Image image(kSize, kSize);
    // Trees behind the mill: crowns of varying height along the horizon.
    float crownTop[kSize];
    for (int x = 0; x < kSize; ++x) {
        const float u = float(x) / kSize;
        crownTop[x] = 262 - 34 * (0.5f + 0.5f * Fbm(u, 0.3f, {6, 1, 4, 0.55f, 121})) -
                      18 * std::pow(std::fabs(std::sin(u * kPi * 13.0f + 1.3f)), 3.0f);
    }
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        const Vec2 p{x + 0.5f, y + 0.5f};
        // Evening sky, warm at the horizon, with a low sun on the left.
        c = Ramp({{0.0f, Rgb8(26, 38, 82)},
                  {0.35f, Rgb8(74, 86, 140)},
                  {0.58f, Rgb8(214, 150, 104)},
                  {0.66f, Rgb8(246, 206, 140)}},
                 v);
        const float sun = Blob(p, {112, 246}, 60) * 0.7f + Blob(p, {112, 246}, 14);
        c = Lerp(c, Rgb8(255, 236, 190), Clamp01(sun));
        const float cloud = SmoothStep(0.2f, 0.6f, Fbm(u, v * 3.0f, {3, 3, 4, 0.5f, 122})) *
                            SmoothStep(0.1f, 0.3f, v) * SmoothStep(0.55f, 0.4f, v);
        c = Lerp(c, Rgb8(236, 160, 140), 0.45f * cloud);
        // Far hills in haze, then the dark tree line.
        const float hills = 290 - 20 * (0.5f + 0.5f * Fbm(u, 0.7f, {2, 1, 3, 0.5f, 123}));
        c = Lerp(c, Rgb8(128, 108, 118), Coverage(hills - p.y));
        const float trees = crownTop[x] + 6.0f * ValueNoise(u, v, 160, 160, 124);
        c = Lerp(c, Rgb8(34, 42, 40), Coverage(trees - p.y));
        // The mill, the flume and the wheel, with lit windows.
        const Rgba dark = Rgb8(24, 22, 24);
        c = Lerp(c, dark, Coverage(MillDistance(p)));
        c = Lerp(c, Rgb8(255, 196, 104), Coverage(WindowsDistance(p)));
        c = Lerp(c, Rgb8(30, 26, 26), Coverage(FlumeDistance(p)));
        c = Lerp(c, Rgb8(20, 18, 20), Coverage(WheelDistance(p)));
        // Water pouring off the wheel into the pond.
        const float fall = std::fabs(p.x - 380 - 0.02f * (p.y - 290)) - 5.0f;
        if (p.y > 290 && p.y < kWaterLine + 2) {
            const float streak = 0.3f + 0.7f * ValueNoise(u, v, 320, 10, 125);
            c = Lerp(c, Rgb8(196, 206, 214), 0.7f * streak * Coverage(fall, 2.0f));
        }
        // A bank of grass at the water.
        const float bank = kWaterLine - 6 + 4 * Fbm(u, 0.9f, {8, 1, 3, 0.5f, 126});
        c = Lerp(c, Rgb8(26, 34, 24), Coverage(bank - p.y));
    });
    return image;
}

void DrawTitle(Image& image) {
    const TextMask title("Velmora 3D", kTitleFont, 64);
    const Image& mask = title.Mask();
    const int x = (kSize - mask.Width()) / 2;
    const int y = 70 - title.Baseline() + 40;
    // A soft dark shadow, then the letters in a gold gradient.
    Image shadow(mask.Width() + 24, mask.Height() + 24, Rgba{0, 0, 0, 0});
    Composite(shadow, mask, 12, 12, Blend::Alpha);
    shadow = Blur(shadow, 4.0f, Edges::Clip);
    for (Rgba& c : shadow.Pixels())
        c = {0.04f, 0.03f, 0.06f, Clamp01(c.a * 1.4f)};
    Composite(image, shadow, x - 12 + 3, y - 12 + 4, Blend::Over);
    Image letters = mask;
    letters.ForEach([&](int, int, float, float v, Rgba& c) {
        const Rgba gold = Ramp(
            {{0.0f, Rgb8(255, 236, 170)}, {0.55f, Rgb8(236, 182, 92)}, {1.0f, Rgb8(168, 104, 46)}},
            v);
        c = {gold.r, gold.g, gold.b, c.a};
    });
    Composite(image, letters, x, y, Blend::Over);
}

} // namespace

Image LoadingPicture() {
    const Image land = Landscape();
    Image image(kSize, kSize);
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        if (y + 0.5f < kWaterLine) {
            c = land.At(x, y);
            return;
        }
        // The pond mirrors the scene, rippled and darker.
        const float depth = (y + 0.5f - kWaterLine) / (kSize - kWaterLine);
        const float ripple = 3.0f * GradientNoise(u, v * 6.0f, 16, 24, 127) * (0.3f + depth);
        const float my = 2.0f * kWaterLine - (y + 0.5f) + ripple;
        const Rgba mirrored = land.Sample((x + 0.5f + ripple * 0.6f) / kSize,
                                          std::clamp(my, 0.0f, kWaterLine - 1) / kSize);
        c = Lerp(Scale(mirrored, 0.62f), Rgb8(12, 22, 30), 0.25f + 0.5f * depth);
        const float glint =
            SmoothStep(0.8f, 0.97f, ValueNoise(u, v, 20, 220, 128)) * (1.0f - depth);
        c = Lerp(c, Rgb8(250, 214, 150), 0.18f * glint);
    });
    DrawTitle(image);
    // Fade to black towards the border so the picture sits on the black screen.
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float dx = std::fabs(u - 0.5f) * 2.0f, dy = std::fabs(v - 0.5f) * 2.0f;
        const float edge = std::pow(std::pow(dx, 6.0f) + std::pow(dy, 6.0f), 1.0f / 6.0f);
        c = Scale(c, 1.0f - SmoothStep(0.82f, 0.99f, edge));
        c.a = 1;
    });
    return image;
}

} // namespace imagegen
