// The window of the reflection texture: it holds every texel a bilinear
// sample of the water's coordinates reads, wrapping where the map wraps, and
// no more than that, taking only the coordinates of what the view shows.
#include "Engine/Effects/ReflectionWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The two texels a bilinear sample at coordinate t reads along an axis.
void Taps(float t, UINT size, bool wrap, long out[2]) {
    const long n = long(size);
    const long first = long(std::floor(t * float(size) - 0.5f));
    for (int k = 0; k < 2; ++k) {
        long i = first + k;
        i = wrap ? ((i % n) + n) % n : std::clamp(i, 0L, n - 1);
        out[k] = i;
    }
}

bool Covered(const std::vector<TexelRect>& rects, long x, long y) {
    for (const TexelRect& r : rects) {
        if (x >= long(r.x) && x < long(r.x + r.width) && y >= long(r.y) &&
            y < long(r.y + r.height)) {
            return true;
        }
    }
    return false;
}

// Whether every texel that samples within bounds read lies in the rects;
// samples at the bounds' corners and on a grid between them.
bool CoversEverySample(const TexCoordBounds& b, const std::vector<TexelRect>& rects, UINT width,
                       UINT height, bool wrapU, bool wrapV) {
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const float u = b.u0 + (b.u1 - b.u0) * float(i) / kSteps;
            const float v = b.v0 + (b.v1 - b.v0) * float(j) / kSteps;
            long xs[2], ys[2];
            Taps(u, width, wrapU, xs);
            Taps(v, height, wrapV, ys);
            for (long x : xs) {
                for (long y : ys) {
                    if (!Covered(rects, x, y)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

UINT Area(const std::vector<TexelRect>& rects) {
    UINT area = 0;
    for (const TexelRect& r : rects) {
        area += r.width * r.height;
    }
    return area;
}

TEST(ReflectionWindow, HoldsEveryTexelTheFilterReadsAndNoneToSpare) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 300; ++trial) {
        // A third of the boxes touch an edge, as a pond partly off screen does.
        float u0 = unit(random), u1 = unit(random), v0 = unit(random), v1 = unit(random);
        if (trial % 3 == 1) {
            u0 = 0.0f, v1 = 1.0f;
        } else if (trial % 3 == 2) {
            u1 = 1.0f, v0 = 0.0f;
        }
        TexCoordBounds bounds;
        bounds.Add(std::min(u0, u1), std::min(v0, v1));
        bounds.Add(std::max(u0, u1), std::max(v0, v1));
        const bool wrap = trial % 2 == 0;
        const auto exact = ReflectionWindow(bounds, 256, 128, 0, wrap, wrap);
        ASSERT_TRUE(CoversEverySample(bounds, exact, 256, 128, wrap, wrap)) << trial;
        for (const TexelRect& r : exact) {
            ASSERT_LE(r.x + r.width, 256u);
            ASSERT_LE(r.y + r.height, 128u);
        }
        // Pieces never overlap: the texels drawn twice would cost twice.
        UINT unique = 0;
        for (long x = 0; x < 256; ++x)
            for (long y = 0; y < 128; ++y)
                unique += Covered(exact, x, y) ? 1 : 0;
        ASSERT_EQ(unique, Area(exact)) << trial;
        // A texel less on every side misses some sample, unless the window
        // already spans the texture.
        const auto shrunk = ReflectionWindow(bounds, 256, 128, -1, wrap, wrap);
        if (Area(exact) < 256u * 128u) {
            EXPECT_FALSE(CoversEverySample(bounds, shrunk, 256, 128, wrap, wrap)) << trial;
        }
    }
}

TEST(ReflectionWindow, AReachPastAnEdgeTakesTheFarTexelsOnlyWhereTheMapWraps) {
    TexCoordBounds left;
    left.Add(0.0f, 0.4f);
    left.Add(0.25f, 0.6f);
    // Column -1 is column 255 when wrapping.
    EXPECT_EQ(ReflectionWindow(left, 256, 128, 0, true, true),
              (std::vector<TexelRect>{{0, 50, 65, 28}, {255, 50, 1, 28}}));
    EXPECT_EQ(ReflectionWindow(left, 256, 128, 0, false, true),
              (std::vector<TexelRect>{{0, 50, 65, 28}}));
    EXPECT_TRUE(ReflectionWindow(TexCoordBounds(), 256, 128, 1, true, true).empty());
    // A margin that eats the whole reach leaves nothing.
    TexCoordBounds point;
    point.Add(0.5f, 0.5f);
    EXPECT_TRUE(ReflectionWindow(point, 256, 128, -2, true, true).empty());
}

TEST(ReflectionWindow, OnlyTheCoordinatesOfWhatShowsInTheClipVolumeCount) {
    // Running off the right side (x > w) halfway along two edges.
    const std::vector<ClipVertex> side = {{0, 0, 0.5f, 1, 0, 0}, {2, 0, 0.5f, 1, 1, 0},
                                          {0, 0.5f, 0.5f, 1, 0, 1}};
    const TexCoordBounds b = VisibleTexCoordBounds(side, {0, 1, 2});
    ASSERT_FALSE(b.empty);
    EXPECT_FLOAT_EQ(b.u0, 0.0f);
    EXPECT_FLOAT_EQ(b.u1, 0.5f);
    EXPECT_FLOAT_EQ(b.v0, 0.0f);
    EXPECT_FLOAT_EQ(b.v1, 1.0f);
    // A corner behind the eye (z < 0), whose coordinates are meaningless.
    const std::vector<ClipVertex> behind = {{0, 0, 0.5f, 1, 0.2f, 0.2f},
                                            {0, 0, -0.5f, 1, 1.0f, 1.0f},
                                            {0.5f, 0, 0.5f, 1, 0.2f, 0.2f}};
    const TexCoordBounds c = VisibleTexCoordBounds(behind, {0, 1, 2});
    EXPECT_FLOAT_EQ(c.u1, 0.6f);
    EXPECT_FLOAT_EQ(c.v1, 0.6f);
    // Wholly outside, or indices past the vertices: nothing shows.
    const std::vector<ClipVertex> out = {{2, 0, 0.5f, 1, 0, 0}, {3, 0, 0.5f, 1, 1, 0},
                                         {2, 1, 0.5f, 1, 0, 1}};
    EXPECT_TRUE(VisibleTexCoordBounds(out, {0, 1, 2}).empty);
    EXPECT_TRUE(VisibleTexCoordBounds(side, {0, 1, 7}).empty);

    // A vertex inside the volume counts only when a triangle uses it, and
    // flags kept between calls do not carry one call's use into the next.
    std::vector<ClipVertex> spare = side;
    spare.push_back({0, 0, 0.5f, 1, 0.9f, 0.9f});
    std::vector<unsigned char> flags;
    for (int call = 0; call < 2; ++call) {
        const TexCoordBounds d = VisibleTexCoordBounds(spare, {0, 1, 2}, flags);
        EXPECT_FLOAT_EQ(d.u1, 0.5f);
        EXPECT_FLOAT_EQ(d.v1, 1.0f);
        EXPECT_FLOAT_EQ(d.u0, 0.0f);
    }
    const TexCoordBounds e = VisibleTexCoordBounds(spare, {3, 0, 2, 0, 1, 2}, flags);
    EXPECT_FLOAT_EQ(e.u1, 0.9f);
    EXPECT_FLOAT_EQ(e.v1, 1.0f);
}

} // namespace
