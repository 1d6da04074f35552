/*
 * MakeBoards draws each board's joints, piece colours and grain offsets, ring count and knots from
 * one generator. Planks then finds each pixel's board from u and its piece from v, and builds the
 * colour in layers. The layers are ring grain bent round knots, knot darkening, weathering,
 * cracks, optional wet stains and nails with rust, and finally the seams. Pixel sizes are given
 * for width 256 and scaled by width/256. Joints and knots use wrapped distances along v so the
 * picture tiles.
 */
#include "tools/imagegen/Planks.h"

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

namespace {

constexpr float kTwoPi = 6.28318531f;

struct Knot {
    float x, v;   // centre: x across the board (0..1), v along
    float radius; // across the board, in board widths
};

// pieceColor and pieceOffset both hold max(1, joint count) entries, indexed by piece.
struct Board {
    std::vector<float> joints;      // v of the butt joints, increasing
    std::vector<Rgba> pieceColor;   // one per piece between joints
    std::vector<float> pieceOffset; // grain offset along v per piece
    std::vector<Knot> knots;
    float rings;
};

// Distance along v between a and b on the unit circle.
float WrappedDelta(float a, float b) {
    float d = a - b;
    // Subtracting the rounded value brings d into about [-0.5, 0.5]. For example, 0.95 − 0.05 =
    // 0.9 becomes -0.1, so points on either side of v = 0 count as close.
    d -= std::round(d);
    return d;
}

std::vector<Board> MakeBoards(uint32_t seed, const PlankStyle& s) {
    std::vector<Board> boards(size_t(s.boards));
    // Every random value comes from this generator in a fixed order, so adding or moving a draw
    // changes all later boards for the same seed.
    procgen::Rng rng(seed);
    for (Board& b : boards) {
        const int joints = s.maxJoints > 0 ? 1 + int(rng.Below(uint32_t(s.maxJoints))) : 0;
        const float start = rng.Unit();
        for (int j = 0; j < joints; ++j)
            b.joints.push_back(
                std::fmod(start + (j + rng.Range(0.2f, 0.8f)) / float(joints), 1.0f));
        std::sort(b.joints.begin(), b.joints.end());
        // n joints on a circle cut it into n pieces; a board with no joints is one piece.
        const int pieces = std::max(1, joints);
        for (int p = 0; p < pieces; ++p) {
            const float t = rng.Unit();
            const float k = rng.Range(0.9f, 1.08f);
            b.pieceColor.push_back(Scale(Lerp(s.colorA, s.colorB, t), k));
            b.pieceOffset.push_back(rng.Unit());
        }
        b.rings = rng.Range(s.ringsMin, s.ringsMax);
        // A board has up to two knots: the first with knotChance, the second with 0.3 times it.
        const int knots = (rng.Unit() < s.knotChance) + (rng.Unit() < s.knotChance * 0.3f);
        for (int k = 0; k < knots; ++k)
            b.knots.push_back({rng.Range(0.25f, 0.75f), rng.Unit(), rng.Range(0.08f, 0.16f)});
    }
    return boards;
}

} // namespace

Image Planks(int width, int height, uint32_t seed, const PlankStyle& s) {
    Image image(width, height);
    const std::vector<Board> boards = MakeBoards(seed, s);
    const float scale = width / 256.0f;
    const float boardPx = float(width) / s.boards;
    const float seamPx = s.seam * scale;

    image.ForEach([&](int, int, float u, float v, Rgba& out) {
        const float bu = u * s.boards;
        // The min keeps bi below boards if u reaches 1.
        const int bi = std::min(int(bu), s.boards - 1);
        const float lx = bu - bi;
        const Board& b = boards[size_t(bi)];

        // Which piece of the board, and the distance to its nearest joint.
        const int n = int(b.joints.size());
        int below = 0;
        float jointDist = 1e9f;
        for (int j = 0; j < n; ++j) {
            if (b.joints[size_t(j)] <= v)
                ++below;
            jointDist =
                std::min(jointDist, std::fabs(WrappedDelta(v, b.joints[size_t(j)])) * height);
        }
        // Piece i lies between joint i and joint i + 1; the last piece wraps through v = 0. With
        // joints at 0.35 and 0.95, v = 0.5 gives piece 0, and both v = 0.1 and v = 0.97 give piece
        // 1.
        const int piece = n > 0 ? (below + n - 1) % n : 0;
        // The per-piece offset keeps the grain from running straight across a joint.
        const float gv = v + b.pieceOffset[size_t(piece)];
        const uint32_t ps = seed + uint32_t(bi * 31 + piece * 7);

        // Growth rings: wavy lines along the board, bent round knots.
        const float warp = Fbm(u, gv, {s.boards, 2, 3, 0.5f, ps});
        // Each whole step of phase is one ring line; lx times rings sets the count, and two noises
        // make the lines wavy.
        float phase =
            (lx + 0.12f * warp) * b.rings + 0.7f * Fbm(u, gv, {s.boards * 2, 1, 2, 0.5f, ps + 3});
        float knotCore = 0.0f;
        for (const Knot& k : b.knots) {
            const float dx = (lx - k.x) * boardPx;
            const float dy = WrappedDelta(v, k.v) * height * 0.6f; // knots are longer than wide
            const float d = std::sqrt(dx * dx + dy * dy);
            const float r = k.radius * boardPx;
            // Lines are pushed one way left of the knot and the other way right of it, by 1.1 at
            // distance r and less beyond, so they bend round the knot.
            phase += 2.2f * r * r / (d * d + r * r) * (dx < 0 ? -1.0f : 1.0f);
            knotCore = std::max(knotCore, 1.0f - SmoothStep(0.35f * r, 0.5f * r, d));
            // Inside 0.45r the grain is replaced by tight concentric rings.
            if (d < 0.45f * r)
                phase = d / r * 6.0f;
        }
        const float ringCos = std::cos(phase * kTwoPi);
        // The 14th power turns the cosine peak into a thin dark line.
        const float line = std::pow(0.5f + 0.5f * ringCos, 14.0f);
        // Fibre noise is fine across the board (width/2 cells, at least 8) and coarse along it (6
        // cells), giving streaks along the grain.
        const float fibre = ValueNoise(u, gv, std::max(8, width / 2), 6, ps + 5);
        float tone =
            (1.0f - s.grain * line - 0.1f * (0.5f + 0.5f * ringCos)) * (0.84f + 0.32f * fibre);

        Rgba c = Scale(b.pieceColor[size_t(piece)], tone);
        c = Lerp(c, Scale(c, 0.45f), knotCore);

        // Weathering blotches and cracks along the grain.
        const float blotch = Fbm(u, v, {2, 2, 4, 0.55f, seed + 11});
        // Weathering starts at a blotch value of -0.1 and reaches full strength at 0.5.
        c = Lerp(c, s.weathered, s.weathering * SmoothStep(-0.1f, 0.5f, blotch));
        const float crack = Ridged(u, gv, {s.boards * 6, 2, 2, 0.5f, ps + 9});
        const float crackMask = SmoothStep(0.1f, 0.4f, Fbm(u, v, {3, 3, 2, 0.5f, seed + 13}));
        // Cracks appear only on the ridged crests above 0.955 and where crackMask is on, darkening
        // by up to 0.55 × cracks.
        c = Scale(c, 1.0f - 0.55f * s.cracks * crackMask * SmoothStep(0.955f, 0.985f, crack));

        if (s.wet > 0) {
            const float stain = SmoothStep(0.0f, 0.6f, Fbm(u, v, {3, 2, 4, 0.5f, seed + 17}));
            c = Lerp(c, Rgba{c.r * 0.55f, c.g * 0.68f, c.b * 0.55f, 1}, s.wet * stain);
            const float sheen = SmoothStep(0.55f, 0.85f, fibre) * SmoothStep(0.1f, 0.6f, warp);
            // The sheen is added, slightly bluer, and can exceed 1 until the final clamp.
            c = {c.r + 0.10f * s.wet * sheen, c.g + 0.11f * s.wet * sheen,
                 c.b + 0.12f * s.wet * sheen, 1};
        }

        // Nails beside the joints, with rust running down from them.
        if (s.nails && n > 0 && jointDist < 14.0f * scale) {
            for (int j = 0; j < n; ++j) {
                const float dv = WrappedDelta(v, b.joints[size_t(j)]) * height;
                for (float nx : {0.28f, 0.72f}) {
                    const float dx = (lx - nx) * boardPx;
                    // Each joint gets four nails: two columns (0.28 and 0.72 across the board), 5
                    // pixels (at width 256) above and below the joint.
                    for (float side : {-5.0f, 5.0f}) {
                        const float dy = dv - side * scale;
                        const float d = std::sqrt(dx * dx + dy * dy);
                        const float head = 1.0f - SmoothStep(1.2f * scale, 2.0f * scale, d);
                        // Rust runs only below the nail (dy > 0), fading over 12 pixels and
                        // staying within about a pixel of the nail's column.
                        const float run =
                            dy > 0
                                ? (1.0f - SmoothStep(0.0f, 12.0f * scale, dy)) *
                                      (1.0f - SmoothStep(0.6f * scale, 1.6f * scale, std::fabs(dx)))
                                : 0.0f;
                        c = Lerp(c, Rgba{c.r * 0.75f, c.g * 0.55f, c.b * 0.4f, 1}, 0.6f * run);
                        c = Lerp(c, Rgba{0.17f, 0.15f, 0.14f, 1}, head);
                    }
                }
            }
        }

        // Seams between boards and at joints, with a darker band beside them.
        const float edge = std::min(lx, 1.0f - lx) * boardPx;
        // Scaling jointDist by 1.6 makes joint seams and their shading bands narrower than those
        // at board edges.
        const float seamDist = std::min(edge, jointDist * 1.6f);
        // Shading rises from 0.62 at the seam's edge to 1 at four pixels (at width 256) beyond it.
        const float ao = 0.62f + 0.38f * SmoothStep(seamPx, seamPx + 4.0f * scale, seamDist);
        c = Scale(c, ao);
        c = Lerp(Scale(c, 0.25f), c, SmoothStep(seamPx - 0.5f, seamPx + 0.5f, seamDist));
        // Clamped because the wet sheen can push channels past 1; alpha is always 1.
        out = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f};
    });
    return image;
}

} // namespace imagegen
