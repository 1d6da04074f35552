// Cards of grass and reeds growing from the bottom edge.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {

struct BladeStyle {
    float height;    // tip height above the bottom edge, pixels
    float lean;      // sideways offset of the tip, pixels
    float bend;      // how much of the lean happens low down (0 straight, 1 bowed)
    float baseWidth; // half width at the root, pixels
    Rgba root, middle, tip;
};

// One blade as a curve from below the bottom edge at x to its tip.
void DrawBlade(Image& image, float x, const BladeStyle& b) {
    // The root point sits 2 pixels below the bottom edge, so the blade's rounded base lies outside
    // the image and the blade looks cut off by the edge; s is the image height, so the card need
    // not be square.
    const float s = float(image.Height());
    const Vec2 p0{x, s + 2.0f};
    // The Bézier control point is at 0.55 of the height, and only bend times the lean moves it
    // sideways; with bend 0 the stem rises straight and bows only near the tip.
    const Vec2 p1{x + b.lean * b.bend, s - b.height * 0.55f};
    const Vec2 p2{x + b.lean, s - b.height};
    // The quadratic curve p0, p1, p2 is drawn as 10 straight tapered pieces, each stamped on its
    // own; prev carries the end of one piece to the start of the next so they join without gaps.
    constexpr int kSegments = 10;
    Vec2 prev = p0;
    for (int i = 1; i <= kSegments; ++i) {
        const float t1 = float(i) / kSegments;
        const float t0 = float(i - 1) / kSegments;
        const float m = 1.0f - t1;
        // Bézier point at t1, e.g. t1 = 0.5 gives m = 0.5 and q = 0.25 p0 + 0.5 p1 + 0.25 p2.
        const Vec2 q = p0 * (m * m) + p1 * (2 * m * t1) + p2 * (t1 * t1);
        // The half width falls linearly to 15% of baseWidth at the tip, plus 0.3 px so the tip
        // keeps some width; e.g. baseWidth 2 gives 2.3 at the root and 0.6 at t = 1, so w0 is
        // always at least w1.
        const float w0 = b.baseWidth * (1.0f - 0.85f * t0) + 0.3f;
        const float w1 = b.baseWidth * (1.0f - 0.85f * t1) + 0.3f;
        const Vec2 a = prev;
        // The stamp box is the piece's bounds widened by w0, the wider end, plus 2 px for the soft
        // fringe Coverage adds.
        const int x0 = int(std::floor(std::min(a.x, q.x) - w0 - 2)),
                  x1 = int(std::ceil(std::max(a.x, q.x) + w0 + 2));
        const int y0 = int(std::floor(std::min(a.y, q.y) - w0 - 2)),
                  y1 = int(std::ceil(std::max(a.y, q.y) + w0 + 2));
        Stamp(
            image, x0, y0, x1, y1,
            [&](Vec2 p) {
                const float d = TaperedSegmentDistance(p, a, q, w0, w1);
                const float cov = Coverage(d);
                if (cov <= 0)
                    return Rgba{0, 0, 0, 0};
                // Colour along the blade, a lighter midline, darker edges.
                const float along = Clamp01((s - p.y) / b.height);
                Rgba c = along < 0.5f ? Lerp(b.root, b.middle, along * 2.0f)
                                      : Lerp(b.middle, b.tip, along * 2.0f - 1.0f);
                // The factor runs from 1 where d = -w0 down to 0.75 where d reaches 0; the 0.8
                // floor stops thin tips from dividing by a tiny width.
                c = Scale(c, 1.0f - 0.25f * Clamp01(1.0f + d / std::max(w0, 0.8f)));
                // Alpha becomes the coverage, replacing the colours' own alpha, so the Over blend
                // fades the edges.
                c.a = cov;
                return c;
            },
            Blend::Over, Edges::Clip);
        prev = q;
    }
}

} // namespace

// Blades are drawn in index order on a transparent square, so a higher depth means drawn on top,
// up to 30% shorter and brighter (tone rises from 0.7 to 1.1).
Image GrassBlades(int size, uint32_t seed) {
    CheckTextureSize(size);
    procgen::Rng rng(seed);
    const float s = float(size);
    // Sizes are measured against 256 px, so blade widths grow with the texture.
    const float scale = s / 256.0f;
    Image image(size, size, Rgba{0, 0, 0, 0});
    constexpr int kBlades = 90;
    for (int i = 0; i < kBlades; ++i) {
        const float depth = float(i) / kBlades; // later blades are in front, lighter
        // Every rng draw happens in a fixed order per blade, so inserting or removing a draw
        // changes all later blades for the same seed.
        const float x = rng.Range(0.08f, 0.92f) * s;
        BladeStyle b;
        // E.g. size 256, draw 0.6, depth 0.5: 0.6 × 256 × 0.85 = 130.56 px.
        b.height = rng.Range(0.35f, 0.94f) * s * (1.0f - 0.3f * depth);
        b.lean = rng.Spread(0.22f) * s;
        // Keeps the tip within 5%..95% of the width: with s = 256, x = 20 and lean -30 the tip at
        // -10 is clamped to 12.8, making lean -7.2.
        b.lean = std::clamp(x + b.lean, 0.05f * s, 0.95f * s) - x;
        b.bend = rng.Range(0.1f, 0.5f);
        b.baseWidth = rng.Range(1.6f, 3.2f) * scale;
        const float tone = 0.7f + 0.4f * depth;
        b.root = Scale(Rgb8(38, 60, 24), tone);
        b.middle = Scale(Rgb8(80, 116, 40), tone);
        b.tip = Scale(Rgb8(128, 144, 62), tone);
        // A dry blade keeps its green root and changes only its middle and tip colours.
        if (rng.Unit() < 0.15f) { // a dry blade
            b.middle = Scale(Rgb8(128, 122, 70), tone);
            b.tip = Scale(Rgb8(160, 146, 88), tone);
        }
        DrawBlade(image, x, b);
    }
    return image;
}

// Reeds draws a few seed-head stalks, then 34 broad leaves over them, on a transparent square.
Image Reeds(int size, uint32_t seed) {
    CheckTextureSize(size);
    procgen::Rng rng(seed);
    const float s = float(size);
    const float scale = s / 256.0f;
    Image image(size, size, Rgba{0, 0, 0, 0});
    // Seed heads on stalks, drawn first so leaves cross in front of them.
    const int heads = 3 + int(rng.Below(2));
    for (int i = 0; i < heads; ++i) {
        const float x = rng.Range(0.2f, 0.8f) * s;
        const float top = rng.Range(0.08f, 0.2f) * s;
        const float lean = rng.Spread(0.04f) * s;
        const Vec2 root{x, s + 2}, crown{x + lean, top};
        // The head covers 86% to 97% of the way from root to crown.
        const Vec2 headLow = root + (crown - root) * 0.86f;
        const Vec2 headHigh = root + (crown - root) * 0.97f;
        const float w = 1.1f * scale + 0.3f;
        const float hw = 3.6f * scale + 0.5f;
        // The box spans the full image height and the stalk's x range widened by the head's half
        // width plus 3 px.
        Stamp(
            image, int(std::min(x, x + lean) - hw - 3), 0, int(std::max(x, x + lean) + hw + 3),
            size,
            [&](Vec2 p) {
                const float stalk = TaperedSegmentDistance(
                    p, root, crown + Vec2{lean * 0.05f, -6 * scale}, w, w * 0.5f);
                const float head = TaperedSegmentDistance(p, headLow, headHigh, hw, hw * 0.9f);
                // Whichever shape is nearer picks the colour: brown for the head, green for the
                // stalk.
                Rgba c = head < stalk ? Rgb8(96, 64, 38) : Rgb8(104, 120, 58);
                if (head < stalk)
                    c = Scale(
                        c, 1.1f - 0.45f *
                                      Clamp01((p.x - (headLow.x + headHigh.x) * 0.5f) / hw + 0.5f));
                // The smaller distance gives the coverage of stalk and head together.
                c.a = Coverage(std::min(stalk, head));
                return c;
            },
            Blend::Over, Edges::Clip);
    }
    // Leaves are straighter (bend at most 0.3) and wider than grass blades, with no dry variant;
    // depth changes only their tone, not their height.
    constexpr int kLeaves = 34;
    for (int i = 0; i < kLeaves; ++i) {
        const float depth = float(i) / kLeaves;
        const float x = rng.Range(0.1f, 0.9f) * s;
        BladeStyle b;
        b.height = rng.Range(0.5f, 0.97f) * s;
        b.lean = rng.Spread(0.12f) * s;
        b.lean = std::clamp(x + b.lean, 0.04f * s, 0.96f * s) - x;
        b.bend = rng.Range(0.0f, 0.3f);
        b.baseWidth = rng.Range(2.6f, 4.0f) * scale;
        const float tone = 0.72f + 0.35f * depth;
        b.root = Scale(Rgb8(50, 70, 34), tone);
        b.middle = Scale(Rgb8(90, 118, 52), tone);
        b.tip = Scale(Rgb8(140, 146, 76), tone);
        DrawBlade(image, x, b);
    }
    return image;
}

} // namespace imagegen
