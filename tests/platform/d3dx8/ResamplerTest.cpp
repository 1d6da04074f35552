/*
 * Checks d3dx::Resample on tiny images whose expected pixels can be worked out by hand. It covers
 * point and box reduction, linear sampling that wraps at the edges unless mirroring is asked for,
 * a triangle filter that widens as the image shrinks, filtering over both axes, and the padding
 * used when no filter is set. Grey rows are built by row, read back through their red channel by
 * greys, and compared by expectGreys with a tolerance of 1e-5.
 */
#include "platform/d3dx8/tex/Resampler.h"

#include <d3dx8tex.h>

#include <gtest/gtest.h>

using d3dx::Image;
using d3dx::Resample;

namespace {

// One row of grey values.
Image row(std::initializer_list<float> values) {
    // Alpha is fixed at 1, so every test row is opaque and only the grey level varies.
    Image image(UINT(values.size()), 1);
    UINT x = 0;
    for (float v : values)
        image.at(x++, 0) = {v, v, v, 1.0f};
    return image;
}

// Only red is read, since row sets all three colour channels to the same value.
std::vector<float> greys(const Image& image) {
    std::vector<float> out;
    for (const auto& p : image.pixels)
        out.push_back(p.r);
    return out;
}

void expectGreys(const Image& image, std::initializer_list<float> expected) {
    const std::vector<float> actual = greys(image);
    // ASSERT rather than EXPECT, so a size mismatch stops the check before actual is indexed past
    // its end.
    ASSERT_EQ(actual.size(), expected.size());
    size_t i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, 1e-5f) << "pixel " << i;
        ++i;
    }
}

} // namespace

TEST(D3DXResample, PointAndBoxReduce) {
    const Image source = row({0.0f, 0.2f, 0.4f, 0.6f});
    // Point keeps one source pixel per output, here the second of each pair (0.2, 0.6); box
    // averages the pair, (0 + 0.2) / 2 = 0.1 and (0.4 + 0.6) / 2 = 0.5.
    expectGreys(Resample(source, 2, 1, D3DX_FILTER_POINT), {0.2f, 0.6f});
    expectGreys(Resample(source, 2, 1, D3DX_FILTER_BOX), {0.1f, 0.5f});
    expectGreys(Resample(source, 1, 1, D3DX_FILTER_BOX), {0.3f});
    expectGreys(Resample(source, 8, 1, D3DX_FILTER_POINT),
                {0.0f, 0.0f, 0.2f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f});
}

TEST(D3DXResample, EdgesWrapUnlessMirrored) {
    const Image source = row({0.0f, 1.0f});
    // Output centres fall at source x = -0.25, 0.25, 0.75, 1.25; wrapping makes -0.25 a quarter of
    // pixel 1 (1.0) and three quarters of pixel 0, giving 0.25, and likewise 1.25 gives 0.75.
    // Mirroring keeps the ends on their own pixel, so 0.0 and 1.0.
    expectGreys(Resample(source, 4, 1, D3DX_FILTER_LINEAR), {0.25f, 0.25f, 0.75f, 0.75f});
    expectGreys(Resample(source, 4, 1, D3DX_FILTER_LINEAR | D3DX_FILTER_MIRROR),
                {0.0f, 0.25f, 0.75f, 1.0f});
}

TEST(D3DXResample, TriangleWidensWithTheReduction) {
    const Image source = row({0.0f, 0.0f, 1.0f, 1.0f});
    // Each output pixel weighs four inputs, 1 : 3 : 3 : 1, wrapping at the ends.
    expectGreys(Resample(source, 2, 1, D3DX_FILTER_TRIANGLE), {0.25f, 0.75f});
    // Equal sizes change nothing, whatever the filter.
    expectGreys(Resample(source, 4, 1, D3DX_FILTER_TRIANGLE), {0.0f, 0.0f, 1.0f, 1.0f});
}

TEST(D3DXResample, FiltersWorkOnBothAxes) {
    Image source(2, 2);
    source.at(0, 0) = {1, 0, 0, 1};
    source.at(1, 0) = {0, 1, 0, 1};
    source.at(0, 1) = {0, 0, 1, 1};
    source.at(1, 1) = {1, 1, 1, 0};
    // With red 1, 0, 0, 1 and alpha 1, 1, 1, 0, the expected red 0.5 is the plain mean, so alpha
    // does not weight the colour channels.
    const Image mean = Resample(source, 1, 1, D3DX_FILTER_BOX);
    EXPECT_NEAR(mean.at(0, 0).r, 0.5f, 1e-6f);
    EXPECT_NEAR(mean.at(0, 0).b, 0.5f, 1e-6f);
    EXPECT_NEAR(mean.at(0, 0).a, 0.75f, 1e-6f);
}

TEST(D3DXResample, NoFilterCopiesAndPadsWithTransparentBlack) {
    const Image source = row({0.5f, 0.7f});
    // Pixels the 2x1 source does not cover, column 2 and the whole second row, must come out with
    // alpha 0.
    const Image out = Resample(source, 3, 2, D3DX_FILTER_NONE);
    EXPECT_FLOAT_EQ(out.at(1, 0).r, 0.7f);
    EXPECT_FLOAT_EQ(out.at(2, 0).a, 0.0f);
    EXPECT_FLOAT_EQ(out.at(0, 1).a, 0.0f);
}
