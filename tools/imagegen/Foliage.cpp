// Branch cards for the broadleaf and conifer trees and the bushes.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

namespace {

// A twig segment from a to b with radius ra at a and rb at b.
struct Twig {
    Vec2 a, b;
    float ra, rb;
};

struct Leaf {
    Vec2 base, tip;
    float halfWidth;
    float depth; // 0 at the back, 1 at the front
    Rgba color;
};

// The box around a segment with margin m, in whole pixels.
struct Box {
    // Inclusive pixel bounds used as a stamp region.
    int x0, y0, x1, y1;
};
// Bounds round outwards, so the box always contains the segment plus margin m.
Box Around(Vec2 a, Vec2 b, float m) {
    return {int(std::floor(std::min(a.x, b.x) - m)), int(std::floor(std::min(a.y, b.y) - m)),
            int(std::ceil(std::max(a.x, b.x) + m)), int(std::ceil(std::max(a.y, b.y) + m))};
}

// Draws one tapered segment, 30 % darker at its rim than along its axis.
void DrawTwig(Image& image, const Twig& t, Rgba color) {
    const Box box = Around(t.a, t.b, std::max(t.ra, t.rb) + 2);
    Stamp(
        image, box.x0, box.y0, box.x1, box.y1,
        [&](Vec2 p) {
            const float d = TaperedSegmentDistance(p, t.a, t.b, t.ra, t.rb);
            // Only ra sets the shading width; max with 0.5 avoids dividing by tiny radii.
            Rgba c = Scale(color, 1.0f - 0.3f * Clamp01(1.0f + d / std::max(t.ra, 0.5f)));
            c.a = Coverage(d);
            return c;
        },
        Blend::Over, Edges::Clip);
}

// Scales and moves points into [margin, size − margin] keeping proportions.
struct Fit {
    // Uniform scale from the unit frame to pixels; it also scales twig radii.
    float k;
    Vec2 offset;
    Vec2 operator()(Vec2 p) const { return p * k + offset; }
};
// The larger extent sets the scale so both fit; the shorter axis is centred. A 2 × 1 layout on 256
// pixels with margin 3 gives k = 125, used height 125 and 62.5 pixels of extra space above and
// below.
Fit FitInto(float minX, float minY, float maxX, float maxY, float size, float margin) {
    const float k = (size - 2 * margin) / std::max(maxX - minX, maxY - minY);
    const Vec2 used{(maxX - minX) * k, (maxY - minY) * k};
    return {k, Vec2{margin + (size - 2 * margin - used.x) * 0.5f - minX * k,
                    margin + (size - 2 * margin - used.y) * 0.5f - minY * k}};
}

// One leaf from base to tip with its midrib, lit edge and a soft shadow
// cast on what is already drawn; tone darkens leaves further back.
void DrawLeaf(Image& image, Vec2 base, Vec2 tip, float hw, Rgba color, float tone) {
    const float s = float(image.Width());
    // The shadow offset scales with the texture, 2.5 pixels right and 3.25 down at 256.
    const float shadowOffset = 2.5f * s / 256.0f;
    const Vec2 axis = tip - base;
    const float len = Length(axis);
    const Box box = Around(base, tip, hw + shadowOffset + 3);
    // The shadow is multiplied onto what is already drawn, darkening earlier leaves before this
    // leaf is drawn over it.
    Stamp(
        image, box.x0, box.y0, box.x1, box.y1,
        [&](Vec2 p) {
            // Shifting the sample point back by the offset moves the leaf shape forward by it.
            const float d =
                LeafDistance(p - Vec2{shadowOffset, shadowOffset * 1.3f}, base, tip, hw);
            return Rgba{0.55f, 0.6f, 0.55f, Coverage(d, 4.0f * s / 256.0f)};
        },
        Blend::Multiply, Edges::Clip);
    // The leaf itself; the same box covers both passes because it includes the shadow offset.
    Stamp(
        image, box.x0, box.y0, box.x1, box.y1,
        [&](Vec2 p) {
            const float d = LeafDistance(p, base, tip, hw);
            const float cov = Coverage(d);
            if (cov <= 0)
                return Rgba{0, 0, 0, 0};
            const Vec2 bp = p - base;
            // Position along the axis: 0 at the base, 1 at the tip, brightening the leaf from 0.9
            // to 1.1.
            const float t = Clamp01((bp.x * axis.x + bp.y * axis.y) / (len * len));
            // Signed distance from the midrib; its sign picks the lit half (1.08) or the shaded
            // half (0.86).
            const float side = (bp.x * axis.y - bp.y * axis.x) / len; // from the midrib
            Rgba c = Scale(color, tone * (side > 0 ? 1.08f : 0.86f) * (0.9f + 0.2f * t));
            // Within about 0.3 pixels of the midrib the colour moves towards a 35 % brighter vein.
            c = Lerp(c, Scale(color, 1.35f),
                     0.6f * (1.0f - SmoothStep(0.3f, 0.9f * s / 256.0f + 0.3f, std::fabs(side))));
            c = Scale(c, 1.0f - 0.25f * Clamp01(1.0f + d / (1.5f * s / 256.0f))); // darker rim
            c.a = cov;
            return c;
        },
        Blend::Over, Edges::Clip);
}

} // namespace

// Grows a random twig tree, scatters leaves on it weighted by twig length, fits everything into
// the card and draws twigs first, then leaves from back to front.
Image LeafCluster(int size, uint32_t seed) {
    CheckTextureSize(size);
    procgen::Rng rng(seed);
    // Lay the twigs out in a unit frame growing upwards, then crowd leaves
    // along them.
    std::vector<Twig> twigs;
    std::vector<Leaf> leaves;
    const Rgba greens[] = {Rgb8(58, 92, 34), Rgb8(72, 106, 38), Rgb8(88, 118, 44), Rgb8(66, 98, 44),
                           Rgb8(116, 128, 50)};
    // Recursive lambda passed itself as `self`; each call adds five segments, bending a little at
    // each step.
    auto grow = [&](Vec2 start, float angle, float length, float width, int depth,
                    auto&& self) -> void {
        const int steps = 5;
        Vec2 p = start;
        for (int i = 0; i < steps; ++i) {
            angle += rng.Spread(0.2f);
            const Vec2 q = p + Vec2{std::cos(angle), std::sin(angle)} * (length / steps);
            // Width tapers from `width` at the start to 0.2 of it at the end of the branch.
            const float w0 = width * (1.0f - 0.8f * i / steps),
                        w1 = width * (1.0f - 0.8f * (i + 1) / steps);
            twigs.push_back({p, q, w0, w1});
            // Side branches start from the second segment on, with 80 % chance each, only up to
            // depth 2, alternating sides by segment index.
            if (depth < 2 && i >= 1 && rng.Unit() < 0.8f) {
                const float side = (i % 2) ? -1.0f : 1.0f;
                self(q, angle + side * rng.Range(0.7f, 1.2f), length * rng.Range(0.55f, 0.75f),
                     w1 * 0.75f, depth + 1, self);
            }
            p = q;
        }
    };
    // Angle −π/2 points towards negative y, which is up in image coordinates.
    grow(Vec2{0, 0}, -1.5708f + rng.Spread(0.15f), 1.0f, 0.016f, 0, grow);

    // Leaves on the outer parts of the twigs, pointing outwards from them.
    float total = 0;
    for (const Twig& t : twigs)
        total += Length(t.b - t.a);
    // Number of leaf attempts; some are dropped on the bare stem, so fewer leaves result.
    const int count = 420;
    for (int i = 0; i < count; ++i) {
        // A uniform point along the total twig length, so longer twigs get proportionally more
        // leaves.
        float pick = rng.Unit() * total;
        size_t k = 0;
        // Walks the segments subtracting their lengths until pick falls within one; the last
        // segment catches any remainder.
        while (k + 1 < twigs.size() && pick > Length(twigs[k].b - twigs[k].a)) {
            pick -= Length(twigs[k].b - twigs[k].a);
            ++k;
        }
        const Twig& t = twigs[k];
        const Vec2 d = t.b - t.a;
        const float len = std::max(Length(d), 1e-6f);
        // Turns the remaining length into a 0–1 position along segment k.
        const float at = Clamp01(pick / len);
        if (k < 2 && rng.Unit() < 0.8f)
            continue; // the bare lower stem
        // Leaves angle 0.4 to 1.3 radians off the twig's direction, to a random side.
        const float along = std::atan2(d.y, d.x);
        const float side = rng.Unit() < 0.5f ? -1.0f : 1.0f;
        const float angle = along + side * rng.Range(0.4f, 1.3f);
        const float length = rng.Range(0.09f, 0.14f);
        const Vec2 base = t.a + d * at;
        // One of the first four greens; a tenth of the leaves switch to the yellower fifth.
        Rgba c = greens[rng.Below(4)];
        if (rng.Unit() < 0.1f)
            c = greens[4];
        // Half-width is 26–34 % of the leaf length; depth is uniform in [0, 1).
        leaves.push_back({base, base + Vec2{std::cos(angle), std::sin(angle)} * length,
                          length * rng.Range(0.26f, 0.34f), rng.Unit(),
                          Scale(c, rng.Range(0.85f, 1.12f))});
    }

    // Bounds of everything drawn, in the unit frame, so the fit includes leaf tips and twig
    // thickness.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    auto extend = [&](Vec2 p, float r) {
        minX = std::min(minX, p.x - r), maxX = std::max(maxX, p.x + r);
        minY = std::min(minY, p.y - r), maxY = std::max(maxY, p.y + r);
    };
    for (const Twig& t : twigs)
        extend(t.a, t.ra), extend(t.b, t.rb);
    for (const Leaf& l : leaves)
        extend(l.base, 0), extend(l.tip, l.halfWidth);
    const float s = float(size);
    // A 3-pixel margin at 256, scaled with the size.
    const Fit fit = FitInto(minX, minY, maxX, maxY, s, 3.0f * s / 256.0f);

    Image image(size, size, Rgba{0, 0, 0, 0});
    // Ascending depth: back leaves are drawn first and front leaves over them.
    std::sort(leaves.begin(), leaves.end(),
              [](const Leaf& a, const Leaf& b) { return a.depth < b.depth; });
    for (const Twig& t : twigs)
        DrawTwig(image, {fit(t.a), fit(t.b), t.ra * fit.k, t.rb * fit.k}, Rgb8(78, 58, 40));
    // Tone runs from 0.72 for the backmost leaves to 1.10 at the front.
    for (const Leaf& l : leaves)
        DrawLeaf(image, fit(l.base), fit(l.tip), l.halfWidth * fit.k, l.color,
                 0.72f + 0.38f * l.depth);
    return image;
}

// A stem across the card with 13 alternating side shoots, all drawn as twigs, then two layers of
// needle pairs along every shoot.
Image ConiferBranch(int size, uint32_t seed) {
    CheckTextureSize(size);
    procgen::Rng rng(seed);
    const float s = float(size);
    const float scale = s / 256.0f;
    Image image(size, size, Rgba{0, 0, 0, 0});
    const Rgba stem = Rgb8(84, 62, 42);

    struct Shoot {
        Vec2 a, b;
        float width;
    };
    std::vector<Shoot> shoots;
    // The main stem across the card, and side shoots alternating along it.
    const Vec2 from{0.06f * s, 0.56f * s}, to{0.9f * s, 0.44f * s};
    shoots.push_back({from, to, 2.2f * scale});
    // Side shoots sit at i/14 along the stem, so none starts at either end.
    for (int i = 1; i <= 13; ++i) {
        const float t = i / 14.0f;
        const Vec2 at = from + (to - from) * t;
        const float side = (i % 2) ? -1.0f : 1.0f;
        const float angle = std::atan2(to.y - from.y, to.x - from.x) + side * rng.Range(0.6f, 0.9f);
        // Shoots shorten along the stem: the factor falls from about 1.01 for the first to about
        // 0.49 for the last.
        const float length = s * rng.Range(0.34f, 0.44f) * (1.05f - 0.6f * t);
        shoots.push_back({at, at + Vec2{std::cos(angle), std::sin(angle)} * length, 1.2f * scale});
    }
    // Stem and shoots taper to half their width at the far end.
    for (const Shoot& sh : shoots)
        DrawTwig(image, {sh.a, sh.b, sh.width, sh.width * 0.5f}, stem);

    // Needles in pairs along every shoot, leaning forwards, back ones darker.
    for (int layer = 0; layer < 2; ++layer) {
        for (const Shoot& sh : shoots) {
            const Vec2 d = sh.b - sh.a;
            const float len = Length(d);
            const float angle = std::atan2(d.y, d.x);
            // A pair of needles every 1.6 pixels at 256, scaled with size.
            const float step = 1.6f * scale;
            for (float at = 0; at < len; at += step) {
                const Vec2 root = sh.a + d * (at / len);
                for (float side : {-1.0f, 1.0f}) {
                    const float a = angle + side * rng.Range(0.75f, 1.15f) + rng.Spread(0.1f);
                    // Needles are 3.5–5.2 % of the size long and shrink to 65 % at the shoot's
                    // end.
                    const float l = s * rng.Range(0.035f, 0.052f) * (1.0f - 0.35f * at / len);
                    const Vec2 tip = root + Vec2{std::cos(a), std::sin(a)} * l;
                    // Layer 0 is dark and drawn first; layer 1 is lighter on top, with fresh
                    // random angles so the back needles still show between them.
                    const Rgba base = layer ? Rgb8(42, 74, 50) : Rgb8(26, 50, 36);
                    const Rgba end = layer ? Rgb8(78, 108, 62) : Rgb8(44, 70, 46);
                    // Width is 1.0 pixel at 256; the 0.25 term keeps needles visible on small
                    // cards.
                    const float w = 0.75f * scale + 0.25f;
                    const Box box = Around(root, tip, w + 2);
                    Stamp(
                        image, box.x0, box.y0, box.x1, box.y1,
                        [&](Vec2 p) {
                            const float dd = TaperedSegmentDistance(p, root, tip, w, w * 0.4f);
                            const Vec2 rp = p - root;
                            // Colour runs from the root colour to the tip colour along the needle.
                            const float t = Clamp01(
                                (rp.x * (tip.x - root.x) + rp.y * (tip.y - root.y)) / (l * l));
                            Rgba c = Lerp(base, end, t);
                            c.a = Coverage(dd);
                            return c;
                        },
                        Blend::Over, Edges::Clip);
                }
            }
        }
    }
    return image;
}

// Fills a lumpy crown shape with a dark, gappy interior, then draws 1500 leaves inside it, sorted
// so outer leaves end up in front.
Image LeafCanopy(int size, uint32_t seed) {
    CheckTextureSize(size);
    procgen::Rng rng(seed);
    const float s = float(size);
    // The crown's outline: a central mass and lumps round it (unit frame).
    struct Lump {
        Vec2 c;
        float r;
    };
    std::vector<Lump> lumps = {{{0.5f, 0.54f}, 0.3f}};
    for (int i = 0; i < 7; ++i) {
        // Seven lumps at roughly even angles, each jittered by up to 0.7 of its slot.
        const float a = 2 * 3.14159265f * (i + rng.Range(0.0f, 0.7f)) / 7;
        const float d = rng.Range(0.16f, 0.24f), r = rng.Range(0.12f, 0.17f);
        // The lump ring is squashed vertically to 0.85 and centred slightly above the central
        // mass.
        lumps.push_back({{0.5f + d * std::cos(a), 0.52f + 0.85f * d * std::sin(a)}, r});
    }
    // Signed distance to the union of discs in unit coordinates: the minimum over all lumps.
    auto inside = [&](Vec2 p) {
        float d = 1e9f;
        for (const Lump& l : lumps)
            d = std::min(d, DiscDistance(p, l.c, l.r));
        return d; // negative inside
    };
    Image image(size, size, Rgba{0, 0, 0, 0});
    // The shaded depth of the crown behind the outer leaves, with a few gaps.
    image.ForEach([&](int, int, float u, float v, Rgba& c) {
        const float d = inside({u, v});
        const float gaps = ValueNoise(u, v, 12, 12, seed + 1);
        // Only pixels at least 0.04 inside the outline, and where the noise is above 0.3, get the
        // dark fill, brighter towards the top (1.2 at v = 0, 0.8 at v = 1).
        if (d < -0.04f && gaps > 0.3f)
            c = Scale(Rgb8(34, 54, 26), 0.8f + 0.4f * (1.0f - v));
    });
    const Rgba greens[] = {Rgb8(58, 92, 34), Rgb8(72, 106, 38), Rgb8(88, 118, 44), Rgb8(66, 98, 44),
                           Rgb8(116, 128, 50)};
    struct Placed {
        Vec2 base, tip;
        float hw, depth;
        Rgba color;
    };
    std::vector<Placed> leaves;
    // Leaves are sized in texture space, so their number does not depend on
    // the size; they stay clear of the card's border for clamp addressing.
    constexpr int kLeaves = 1500;
    // Rejection sampling: points outside the crown or within 0.01 of its outline are retried until
    // 1500 leaves are placed.
    while (int(leaves.size()) < kLeaves) {
        const Vec2 p{rng.Range(0.08f, 0.92f), rng.Range(0.08f, 0.92f)};
        const float d = inside(p);
        if (d > -0.01f)
            continue;
        // Outer leaves are in front; the top of the crown catches the light.
        const float depth = Clamp01(-d / 0.12f);
        const float a = rng.Range(0, 2 * 3.14159265f);
        const float len = rng.Range(0.045f, 0.07f);
        Rgba c = greens[rng.Below(4)];
        if (rng.Unit() < 0.08f)
            c = greens[4];
        // Higher leaves (small p.y) get up to 1.2 times the brightness, lower ones down to 0.8.
        c = Scale(c, rng.Range(0.85f, 1.12f) * (0.8f + 0.4f * (1.0f - p.y)));
        leaves.push_back({p * s, (p + Vec2{std::cos(a), std::sin(a)} * len) * s,
                          len * rng.Range(0.28f, 0.36f) * s, 1.0f - depth, c});
    }
    // Drawn in ascending stored depth, so inner leaves first and outer ones over them, with tone
    // 0.7 for the innermost and 1.1 at the edge.
    std::sort(leaves.begin(), leaves.end(),
              [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    for (const Placed& l : leaves)
        DrawLeaf(image, l.base, l.tip, l.hw, l.color, 0.7f + 0.4f * l.depth);
    return image;
}

} // namespace imagegen
