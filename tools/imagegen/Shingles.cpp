// The mill's shingle roof.
#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

namespace {

constexpr int kRows = 8;

struct Shingle {
    float start, end; // along u, within the row (end may exceed 1 by wrapping)
    float overhang;   // how far the butt reaches below the row, in rows
    float tone;
    uint32_t seed;
};

struct Row {
    float offset;
    std::vector<Shingle> shingles;
};

std::vector<Row> MakeRows(uint32_t seed) {
    procgen::Rng rng(seed);
    std::vector<Row> rows(kRows);
    for (Row& row : rows) {
        row.offset = rng.Unit();
        const int count = 6 + int(rng.Below(3));
        std::vector<float> widths;
        float total = 0;
        for (int i = 0; i < count; ++i)
            total += widths.emplace_back(rng.Range(0.6f, 1.4f));
        float at = 0;
        for (float w : widths) {
            const float next = at + w / total;
            row.shingles.push_back(
                {at, next, rng.Range(0.02f, 0.14f), rng.Range(0.74f, 1.16f), uint32_t(rng.Next())});
            at = next;
        }
        row.shingles.back().end = 1.0f;
    }
    return rows;
}

struct Hit {
    const Shingle* shingle;
    float across; // 0..1 across the shingle
    float edgePx; // distance to the nearer side, pixels
};

Hit Find(const Row& row, float u, float widthPx) {
    const float t = u - row.offset - std::floor(u - row.offset);
    for (const Shingle& s : row.shingles)
        if (t < s.end || &s == &row.shingles.back()) {
            const float across = (t - s.start) / (s.end - s.start);
            return {&s, across, std::min(t - s.start, s.end - t) * widthPx};
        }
    return {&row.shingles.back(), 0.5f, 0};
}

// How far up a butt's rounded corners are cut, in rows, at `edgePx` from
// the shingle's side.
float CornerCut(float edgePx, float rowPx) {
    const float r = 0.18f * rowPx;
    if (edgePx >= r)
        return 0;
    const float dx = r - edgePx;
    return (r - std::sqrt(std::max(0.0f, r * r - dx * dx))) / rowPx;
}

} // namespace

Image Shingles(int size, uint32_t seed) {
    CheckTextureSize(size);
    const std::vector<Row> rows = MakeRows(seed);
    const float s = float(size);
    const float rowPx = s / kRows;
    const float scale = s / 256.0f;
    Image image(size, size);

    image.ForEach([&](int, int, float u, float v, Rgba& out) {
        const int r = std::min(int(v * kRows), kRows - 1);
        const float lv = v * kRows - r;
        const Row& here = rows[size_t(r)];
        const Row& above = rows[size_t((r + kRows - 1) % kRows)];

        // The butt of the shingle above hangs over the top of this row.
        const Hit up = Find(above, u, s);
        const float upButt = up.shingle->overhang - CornerCut(up.edgePx, rowPx);
        Hit hit = up;
        float local;     // rows from this shingle's top (under the one above)
        float belowButt; // rows below the butt of the shingle above; < 0 on it
        if (lv < upButt) {
            local = 1.0f + lv;
            belowButt = -1.0f;
        } else {
            hit = Find(here, u, s);
            local = lv;
            belowButt = lv - upButt;
        }
        const Shingle& sh = *hit.shingle;
        const float ownButt = 1.0f + sh.overhang - CornerCut(hit.edgePx, rowPx);

        // Split wood with fibres along the slope.
        const float fibre = ValueNoise(u, v, size / 2, 4, sh.seed % 1000);
        const float split = Ridged(u, v, {size / 16, 2, 2, 0.5f, sh.seed % 1000 + 1});
        Rgba c = Lerp(Rgb8(104, 90, 76), Rgb8(142, 130, 114),
                      0.5f + 0.5f * Fbm(u, v, {3, 3, 3, 0.5f, seed + 2}));
        c = Scale(c, sh.tone * (0.9f + 0.18f * fibre) *
                         (1.0f - 0.35f * SmoothStep(0.95f, 0.99f, split)));

        // Moss along the lower edge, in clumps.
        const float zone = SmoothStep(0.55f, 1.0f, local / ownButt);
        const float clumps = Fbm(u, v, {6, 6, 4, 0.55f, seed + 3}) +
                             0.3f * ValueNoise(u, v, size / 3, size / 3, seed + 4);
        const float moss = SmoothStep(0.05f, 0.35f, clumps + 0.5f * zone - 0.35f) * zone;
        const float fuzz = ValueNoise(u, v, size / 2, size / 2, seed + 5);
        const Rgba mossColor = Lerp(Rgb8(52, 66, 32), Rgb8(96, 106, 50), fuzz);
        c = Lerp(c, mossColor, Clamp01(moss * (0.7f + 0.6f * fuzz)));

        // The butt edge catches light; below the shingle above lies its shadow.
        const float toButt = (ownButt - local) * rowPx;
        c = Scale(c, 1.0f + 0.18f * (1.0f - SmoothStep(0.0f, 2.0f * scale, toButt)));
        if (belowButt >= 0)
            c = Scale(c, 0.42f + 0.58f * SmoothStep(0.0f, 0.4f, belowButt));
        // Gaps between neighbours.
        const float gap = 1.1f * scale;
        c = Scale(c, 0.55f + 0.45f * SmoothStep(gap, gap + 3.0f * scale, hit.edgePx));
        c = Lerp(Scale(c, 0.2f), c, SmoothStep(gap - 0.5f, gap + 0.5f, hit.edgePx));
        out = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1};
    });
    CoolForWarmAmbient(image);
    return image;
}

} // namespace imagegen
