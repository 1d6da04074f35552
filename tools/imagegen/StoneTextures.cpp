// Masonry and rock.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/HeightField.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

namespace {

// One horizontal course of blocks: `offset` shifts it along u, and `bounds` runs from 0 to 1 with
// one more entry than there are blocks.
struct Course {
    float offset;
    std::vector<float> bounds; // block boundaries along the course, 0 .. 1
};

// Applies relief shading of `height` to the colours, in place.
void ShadeRelief(Image& image, const HeightField& height, float strength) {
    // Multiplies each pixel by the height field's shade at the same coordinates, so the heights
    // must be filled first.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = Scale(image.At(x, y), height.Shade(x, y, strength));
}

// Colours and amounts that tell bank rock from wet rock; `Rock` uses the same noise for both.
struct RockStyle {
    Rgba light, dark;
    Rgba growth;        // lichen or algae colour
    float growthAmount; // coverage of the growth
    float glints;       // wet highlights
};

// Writes colour and height together in one pass, then shades the colours by the relief and applies
// the ambient correction.
Image Rock(int size, uint32_t seed, const RockStyle& style) {
    Image image(size, size);
    HeightField height(size, size);
    const float scale = size / 256.0f;
    image.ForEach([&](int x, int y, float u, float v, Rgba& c) {
        // Weathered lumps between branching crevices (the crests of ridged
        // noise), over a rough, grainy surface.
        const float wu = u + 0.06f * Fbm(u, v, {3, 3, 3, 0.5f, seed});
        // Warping the lookup by low-frequency noise bends the crevices so they do not follow the
        // noise lattice.
        const float wv = v + 0.06f * Fbm(u, v, {3, 3, 3, 0.5f, seed + 1});
        const float crevice = Ridged(wu, wv, {3, 3, 5, 0.5f, seed + 2});
        const float rough = Fbm(u, v, {8, 8, 4, 0.55f, seed + 3});
        const float lumps = 0.5f + 0.5f * Fbm(u, v, {4, 4, 4, 0.5f, seed + 4});
        // Squaring the ridged value and subtracting it turns its crests into narrow grooves with
        // gentler sides.
        const float h = 1.0f - crevice * crevice + 0.35f * rough + 0.4f * lumps;
        // Heights are in pixels and grow with the size, so slopes and shading match at every
        // texture size.
        height.At(x, y) = h * 9.0f * scale;

        const float tone = 0.5f + 0.5f * Fbm(u, v, {3, 3, 4, 0.5f, seed + 5});
        c = Lerp(style.dark, style.light,
                 Clamp01(0.45f * tone + 0.35f * lumps + 0.25f * rough + 0.1f));
        c = Scale(c, 0.9f + 0.2f * ValueNoise(u, v, size / 2, size / 2, seed + 6));
        // With reversed edges, pixels darken towards 40% as the crevice value rises from 0.7 to
        // 0.93.
        c = Scale(c, 0.4f + 0.6f * SmoothStep(0.93f, 0.7f, crevice));
        // Growth in patches, thicker in the shelter of the crevices.
        const float patch = Fbm(u, v, {4, 4, 4, 0.5f, seed + 7}) + 0.3f * crevice - 0.1f;
        const float spots = SmoothStep(0.35f, 0.15f, Worley(u, v, 24, 24, seed + 8).f1);
        const float g = style.growthAmount * SmoothStep(0.1f, 0.4f, patch) * (0.5f + 0.5f * spots);
        c = Lerp(c, Scale(style.growth, 0.85f + 0.3f * rough), Clamp01(g));
        // Glints are added rather than multiplied, slightly bluer than neutral; BankRock passes 0
        // and skips them.
        if (style.glints > 0) {
            const float glint =
                SmoothStep(0.72f, 0.95f, ValueNoise(u, v, size / 3, size / 3, seed + 8)) *
                SmoothStep(0.0f, 0.4f, rough);
            c = {c.r + style.glints * glint * 0.5f, c.g + style.glints * glint * 0.52f,
                 c.b + style.glints * glint * 0.55f, 1};
        }
    });
    ShadeRelief(image, height, 0.5f);
    CoolForWarmAmbient(image);
    return image;
}

} // namespace

// Builds four courses of two or three blocks of random width, then per pixel finds the block under
// it, measures a rounded box with a noisy edge, and from that distance sets height and blends
// stone with mortar.
Image StoneBlocks(int size, uint32_t seed) {
    CheckTextureSize(size);
    constexpr int kCourses = 4;
    procgen::Rng rng(seed);
    std::vector<Course> courses(kCourses);
    for (Course& c : courses) {
        c.offset = rng.Unit();
        // Below(2) gives 0 or 1, so each course has two or three blocks.
        const int blocks = 2 + int(rng.Below(2));
        std::vector<float> widths;
        float total = 0;
        for (int i = 0; i < blocks; ++i)
            total += widths.emplace_back(rng.Range(0.7f, 1.3f));
        float at = 0;
        c.bounds.push_back(0);
        for (float w : widths)
            c.bounds.push_back(at += w / total);
        // Rounding can leave the last bound slightly off 1; forcing it closes the course exactly.
        c.bounds.back() = 1.0f;
    }
    const Rgba palette[] = {Rgb8(138, 128, 112), Rgb8(150, 132, 104), Rgb8(124, 120, 112),
                            Rgb8(114, 104, 92), Rgb8(158, 138, 100)};
    const float s = float(size);
    const float scale = s / 256.0f;
    const float mortar = 2.2f * scale;
    Image image(size, size);
    HeightField height(size, size);

    image.ForEach([&](int x, int y, float u, float v, Rgba& out) {
        // The clamp keeps the course index in range should v reach 1.
        const int row = std::min(int(v * kCourses), kCourses - 1);
        const float lv = v * kCourses - row;
        const Course& course = courses[size_t(row)];
        // The fractional part of u - offset lies in [0, 1), so joints are staggered per course and
        // still wrap across the texture's edge.
        const float t = u - course.offset - std::floor(u - course.offset);
        size_t i = 0;
        // Stopping at the last block keeps i + 1 valid even when t lies at or past the final
        // bound.
        while (i + 2 < course.bounds.size() && t >= course.bounds[i + 1])
            ++i;
        const float b0 = course.bounds[i], b1 = course.bounds[i + 1];
        // Both vectors are in pixels about the block centre; `half` is shrunk by the mortar on
        // each side, leaving a joint of twice `mortar` between blocks.
        const Vec2 p{(t - (b0 + b1) * 0.5f) * s, (lv - 0.5f) * s / kCourses};
        const Vec2 half{(b1 - b0) * 0.5f * s - mortar, s / kCourses * 0.5f - mortar};
        const float edge = 3.5f * scale * Fbm(u, v, {12, 12, 4, 0.55f, seed + 1});
        const float d = RoundedBoxDistance(p, {0, 0}, half, 7.0f * scale) + edge;
        // Hashing course and block index gives every pixel of a block the same id, which picks its
        // palette colour and brightness.
        const uint32_t id = procgen::Hash(row, int(i), seed);

        const float rough = Fbm(u, v, {10, 10, 4, 0.55f, seed + 2});
        const float bevel = SmoothStep(0.0f, 9.0f * scale, -d);
        const Cell pits = Worley(u, v, 40, 40, seed + 3);
        // Only cells whose id is a multiple of 3 are pitted.
        const float pit = (pits.id % 3 == 0) ? SmoothStep(0.16f, 0.05f, pits.f1) * 0.6f : 0.0f;
        // Inside, the bevel raises the stone over 9·scale pixels from its edge; the mortar stays
        // low with faint noise.
        height.At(x, y) = d < 0 ? (bevel * 6.0f + rough * 2.5f - pit * 1.5f) * scale * 2.0f
                                : 0.6f * ValueNoise(u, v, size / 2, size / 2, seed + 4) * scale;

        Rgba stone = Scale(palette[id % 5], 0.92f + 0.16f * procgen::HashUnit(int(id), 3, seed));
        stone = Scale(stone, 0.9f + 0.18f * Fbm(u, v, {4, 4, 4, 0.5f, seed + 5}));
        stone = Scale(stone, 0.9f + 0.2f * ValueNoise(u, v, size / 3, size / 3, seed + 6));
        stone = Scale(stone, 1.0f - 0.35f * pit);
        // Damp, darker lower edges of each block.
        stone = Scale(stone, 1.0f - 0.15f * SmoothStep(0.55f, 1.0f, lv));

        Rgba joint = Scale(Rgb8(156, 148, 132),
                           0.85f + 0.3f * ValueNoise(u, v, size / 2, size / 2, seed + 7));
        joint = Scale(joint, 0.6f + 0.4f * SmoothStep(0.0f, 4.0f * scale, d));
        const float moss = SmoothStep(0.3f, 0.6f, Fbm(u, v, {3, 3, 3, 0.5f, seed + 8}));
        joint = Lerp(joint, Rgb8(76, 92, 48), 0.7f * moss);
        // Stone and mortar blend over ±0.7 pixel around the outline, anti-aliasing the block
        // edges.
        out = Lerp(stone, joint, SmoothStep(-0.7f, 0.7f, d));
    });
    ShadeRelief(image, height, 0.35f);
    CoolForWarmAmbient(image);
    return image;
}

Image BankRock(int size, uint32_t seed) {
    CheckTextureSize(size);
    return Rock(size, seed,
                {Rgb8(150, 146, 136), Rgb8(86, 84, 80), Rgb8(150, 156, 104), 0.45f, 0.0f});
}

Image WetRock(int size, uint32_t seed) {
    CheckTextureSize(size);
    // Darker colours than BankRock, more growth and wet glints.
    return Rock(size, seed, {Rgb8(84, 84, 80), Rgb8(34, 36, 34), Rgb8(40, 60, 30), 0.6f, 0.35f});
}

} // namespace imagegen
