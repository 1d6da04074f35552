// The building blocks of the image generators: noise, filters, shapes and
// the JPEG, PNG and text coding.
#include "tests/tools/assets/DecodedJpeg.h"

#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Filters.h"
#include "tools/imagegen/JpegWriter.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PngWriter.h"
#include "tools/imagegen/Shapes.h"
#include "tools/imagegen/TextRenderer.h"
#include "tools/imagegen/Textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <zlib.h>

using namespace imagegen;

namespace {

// Every noise function is sampled on both sides of each wrap: a texture
// made from it shows no seam only if these agree.
TEST(Noise, EveryKindRepeatsWithPeriodOneInUAndV) {
    // Each kind is wrapped as a function of (u, v) with fixed arguments, so that one loop can
    // check every kind.
    const std::vector<std::pair<const char*, std::function<float(float, float)>>> kinds = {
        {"value", [](float u, float v) { return ValueNoise(u, v, 5, 3, 7); }},
        {"gradient", [](float u, float v) { return GradientNoise(u, v, 4, 6, 7); }},
        {"fbm",
         [](float u, float v) {
             return Fbm(u, v, {3, 2, 5, 0.5f, 7});
         }},
        {"ridged",
         [](float u, float v) {
             return Ridged(u, v, {2, 5, 4, 0.5f, 7});
         }},
        {"worley f1", [](float u, float v) { return Worley(u, v, 6, 4, 7).f1; }},
        {"worley f2", [](float u, float v) { return Worley(u, v, 6, 4, 7).f2; }},
    };
    for (const auto& [name, f] : kinds) {
        // Steps of 0.071 from 0.013 give 14 sample positions below 1.
        for (float t = 0.013f; t < 1.0f; t += 0.071f) {
            // A point just past 0 is compared with the same point one unit on, in u and then in v.
            EXPECT_NEAR(f(1e-4f, t), f(1.0f + 1e-4f, t), 2e-3f) << name << " across u at v " << t;
            EXPECT_NEAR(f(t, 1e-4f), f(t, 1.0f + 1e-4f), 2e-3f) << name << " across v at u " << t;
            // −0.25 and 0.75 differ by one unit, so negative coordinates must wrap the same way.
            EXPECT_NEAR(f(-0.25f, t), f(0.75f, t), 2e-3f) << name << " for negative u";
        }
    }
}

TEST(Noise, RangesAndVariety) {
    float vmin = 1, vmax = 0, gmin = 1, gmax = -1, rmin = 1, rmax = 0;
    for (int i = 0; i < 4000; ++i) {
        // The samples form a 63-column grid of about 64 rows, with u in [0.003, 0.987] and v up to
        // about 0.985.
        const float u = (i % 63) / 63.0f + 0.003f, v = (i / 63) / 64.0f + 0.001f;
        const float val = ValueNoise(u, v, 8, 8, 1), g = GradientNoise(u, v, 8, 8, 1),
                    r = Ridged(u, v, {4, 4, 3, 0.5f, 1});
        vmin = std::min(vmin, val), vmax = std::max(vmax, val);
        gmin = std::min(gmin, g), gmax = std::max(gmax, g);
        rmin = std::min(rmin, r), rmax = std::max(rmax, r);
    }
    // The outer bounds check the stated ranges: value and ridged in [0, 1], and gradient in [−1,
    // 1] with 0.05 slack. The inner bounds check that each field actually spreads across its
    // range.
    EXPECT_GE(vmin, 0.0f);
    EXPECT_LE(vmax, 1.0f);
    EXPECT_LT(vmin, 0.2f);
    EXPECT_GT(vmax, 0.8f);
    EXPECT_GE(gmin, -1.05f);
    EXPECT_LE(gmax, 1.05f);
    EXPECT_LT(gmin, -0.4f);
    EXPECT_GT(gmax, 0.4f);
    EXPECT_GE(rmin, 0.0f);
    EXPECT_LE(rmax, 1.0f);
    // Different seeds give different fields.
    EXPECT_NE(GradientNoise(0.3f, 0.4f, 8, 8, 1), GradientNoise(0.3f, 0.4f, 8, 8, 2));
}

TEST(Noise, WorleyNearestPointIsTheClosestFeature) {
    // f1 ≤ f2, and the reported feature lies at distance f1.
    for (int i = 0; i < 200; ++i) {
        // Multiplying by 37 and 53 modulo 101 and 97 scatters the 200 samples over the square.
        const float u = (i * 37 % 101) / 101.0f, v = (i * 53 % 97) / 97.0f;
        const Cell c = Worley(u, v, 5, 5, 3);
        ASSERT_LE(c.f1, c.f2);
        // The offsets are multiplied by 5, the grid value passed to Worley for both axes, so d is
        // measured in the same units as f1.
        const float d = std::hypot((c.u - u) * 5, (c.v - v) * 5);
        EXPECT_NEAR(d, c.f1, 1e-3f);
    }
}

TEST(Filters, BlurKeepsTheTotalAndSpreadsEvenly) {
    // A single unit impulse in the corner, whose total is 1 before blurring.
    Image img(32, 32, Rgba{0, 0, 0, 0});
    img.At(0, 0) = {1, 1, 1, 1};
    for (Edges edges : {Edges::Wrap, Edges::Clip}) {
        const Image out = Blur(img, 2.0f, edges);
        double total = 0;
        for (const Rgba& c : out.Pixels())
            total += c.r;
        if (edges == Edges::Wrap) {
            // Wrapping returns every weight that falls past an edge to the opposite side, so the
            // sum stays 1.
            EXPECT_NEAR(total, 1.0, 1e-4);
            // Wrapping spreads equally to both sides of the corner.
            EXPECT_NEAR(out.At(2, 0).r, out.At(30, 0).r, 1e-6);
            EXPECT_NEAR(out.At(0, 3).r, out.At(0, 29).r, 1e-6);
        } else {
            EXPECT_NEAR(out.At(30, 0).r, 0.0f, 1e-6); // nothing leaks across the edge
        }
        // The values fall off with distance from the impulse.
        EXPECT_GT(out.At(1, 1).r, out.At(3, 3).r);
    }
}

TEST(Filters, RampInterpolatesAndClamps) {
    const Rgba a = Rgb8(0, 0, 0), b = Rgb8(255, 0, 0), c = Rgb8(255, 255, 255);
    // 0.25 is halfway between the stops at 0 and 0.5, so red goes halfway from 0 to 1. In the same
    // way, 0.75 takes green halfway from 0 to 1.
    EXPECT_FLOAT_EQ(Ramp({{0, a}, {0.5f, b}, {1, c}}, 0.25f).r, 0.5f);
    EXPECT_FLOAT_EQ(Ramp({{0, a}, {0.5f, b}, {1, c}}, 0.75f).g, 0.5f);
    // Positions outside [0, 1] take the value of the nearest end stop.
    EXPECT_FLOAT_EQ(Ramp({{0, a}, {0.5f, b}, {1, c}}, -3).r, 0.0f);
    EXPECT_FLOAT_EQ(Ramp({{0, a}, {0.5f, b}, {1, c}}, 7).b, 1.0f);
}

TEST(Shapes, DistancesAreZeroOnTheOutline) {
    // Signed distance: 0 on the outline, negative inside, positive outside. (13,10) is 3 from the
    // centre, which equals the radius.
    EXPECT_NEAR(DiscDistance({13, 10}, {10, 10}, 3), 0, 1e-5);
    // Distance 6 from the centre lies on the ring's outline, and distance 5 lies inside the band.
    // The centre is outside it, so the distance there is positive.
    EXPECT_NEAR(RingDistance({10, 16}, {10, 10}, 5, 1), 0, 1e-5);
    EXPECT_LT(RingDistance({10, 15}, {10, 10}, 5, 1), 0);
    EXPECT_GT(RingDistance({10, 10}, {10, 10}, 5, 1), 0);
    // A hexagon: edge midpoints at the inner radius, corners at inner / cos 30°.
    for (int k = 0; k < 6; ++k) {
        // Edge midpoints are 60° apart, offset by the same 0.3 passed to HexagonDistance plus a
        // quarter turn. The corners lie 30° further on.
        const float edge = k * 3.14159265f / 3 + 0.3f + 3.14159265f / 2;
        const float corner = edge + 3.14159265f / 6;
        EXPECT_NEAR(HexagonDistance(Vec2{std::cos(edge), std::sin(edge)} * 4.0f, {0, 0}, 4, 0.3f),
                    0, 1e-3)
            << k;
        EXPECT_NEAR(HexagonDistance(Vec2{std::cos(corner), std::sin(corner)} * (4.0f / 0.8660254f),
                                    {0, 0}, 4, 0.3f),
                    0, 1e-3)
            << k;
    }
    // The centre is a whole inner radius inside the outline.
    EXPECT_NEAR(HexagonDistance({0, 0}, {0, 0}, 4, 0), -4, 1e-5);
    // A leaf: tips on the outline, widest at the middle.
    EXPECT_NEAR(LeafDistance({0, 0}, {0, 0}, {10, 0}, 2), 0, 1e-3);
    EXPECT_NEAR(LeafDistance({10, 0}, {0, 0}, {10, 0}, 2), 0, 1e-3);
    EXPECT_NEAR(LeafDistance({5, 2}, {0, 0}, {10, 0}, 2), 0, 1e-3);
    // At x = 5, halfway from radius 4 to radius 2, the outline is 3 from the axis.
    EXPECT_NEAR(TaperedSegmentDistance({5, 3}, {0, 0}, {10, 0}, 4, 2), 0, 1e-5);
    // The right edge of a box centred at 10 with half-width 4 is at x = 14, the rounding included.
    EXPECT_NEAR(RoundedBoxDistance({14, 0}, {10, 0}, {4, 2}, 1), 0, 1e-5);
}

TEST(Shapes, StampWrapsRoundTheEdgesOrClips) {
    Image wrapped(16, 16, Rgba{0, 0, 0, 0});
    // A dot of radius 2 centred on x = 16, which is exactly the right edge of the 16-wide image.
    auto dot = [](Vec2 p) { return Rgba{1, 1, 1, Coverage(DiscDistance(p, {16, 8}, 2))}; };
    // The stamp's box runs from x 12 to 20, past the width. With wrapping, the part beyond it is
    // drawn from x 0.
    Stamp(wrapped, 12, 4, 20, 12, dot, Blend::Over);
    EXPECT_GT(wrapped.At(0, 8).a, 0.9f);  // the half beyond the right edge
    EXPECT_GT(wrapped.At(15, 8).a, 0.9f); // and the half inside it
    Image clipped(16, 16, Rgba{0, 0, 0, 0});
    Stamp(clipped, 12, 4, 20, 12, dot, Blend::Over, Edges::Clip);
    // Clip drops what lies beyond the edge.
    EXPECT_EQ(clipped.At(0, 8).a, 0.0f);
    EXPECT_GT(clipped.At(15, 8).a, 0.9f);
}

TEST(Composite, BlendModes) {
    const Rgba dst{0.5f, 0.5f, 0.5f, 1};
    const Rgba src{1, 0, 0, 0.5f};
    // Red is 1 × 0.5 + 0.5 × 0.5 = 0.75 and green is 0.5 × 0.5 = 0.25. Alpha is 0.5 + 1 × 0.5 = 1.
    const Rgba over = BlendPixel(dst, src, 1, Blend::Over);
    EXPECT_NEAR(over.r, 0.75f, 1e-6);
    EXPECT_NEAR(over.g, 0.25f, 1e-6);
    EXPECT_NEAR(over.a, 1.0f, 1e-6);
    // Over a transparent pixel the colour is the source's, not darkened.
    const Rgba onClear = BlendPixel({0, 0, 0, 0}, {0.8f, 0.6f, 0.4f, 0.5f}, 1, Blend::Over);
    EXPECT_NEAR(onClear.r, 0.8f, 1e-6);
    EXPECT_NEAR(onClear.a, 0.5f, 1e-6);
    // Both modes are weighted by the source alpha: red is 0.5 + 1 × 0.5 for Add, and green moves
    // halfway from 0.5 toward 0.5 × 0 for Multiply. An amount of 0 leaves the destination as it
    // was.
    EXPECT_NEAR(BlendPixel(dst, src, 1, Blend::Add).r, 1.0f, 1e-6);
    EXPECT_NEAR(BlendPixel(dst, src, 1, Blend::Multiply).g, 0.25f, 1e-6);
    EXPECT_NEAR(BlendPixel(dst, src, 0.0f, Blend::Multiply).g, 0.5f, 1e-6);
    // Multiply leaves a transparent pixel transparent.
    EXPECT_EQ(BlendPixel({0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, 1, Blend::Multiply).a, 0.0f);
}

TEST(Composite, AlphaRoutesForTheEngine) {
    Image img(2, 1);
    img.At(0, 0) = {0.02f, 0.01f, 0.0f, 0.9f}; // a nearly black opaque texel
    img.At(1, 0) = {0.9f, 0.9f, 0.9f, 0.2f};   // a bright transparent one
    const Image keyed = ColorKeyed(img);
    // A keyed opaque texel is lifted to a mean of at least 40/255, and a transparent one becomes
    // black.
    EXPECT_GE(Mean(keyed.At(0, 0)), 40.0f / 255.0f - 1e-6f);
    EXPECT_GT(keyed.At(0, 0).r, keyed.At(0, 0).b); // hue kept while lifting
    EXPECT_EQ(Mean(keyed.At(1, 0)), 0.0f);
    const Image grey = AlphaAsGrey(img);
    EXPECT_FLOAT_EQ(grey.At(0, 0).g, 0.9f);
    EXPECT_FLOAT_EQ(grey.At(1, 0).r, 0.2f);
    const Image pre = Premultiplied(img);
    // 0.9 × 0.2 = 0.18.
    EXPECT_NEAR(pre.At(1, 0).r, 0.18f, 1e-6);
}

TEST(JpegWriter, ColourAndGreyRoundTrip) {
    Image img(64, 32);
    img.ForEach([](int, int, float u, float v, Rgba& c) { c = {u, v, 1.0f - u, 1}; });
    const DecodedJpeg rgb = DecodeJpegPixels(EncodeJpeg(img));
    ASSERT_EQ(rgb.components, 3);
    ASSERT_EQ(rgb.width, 64);
    ASSERT_EQ(rgb.height, 32);
    double error = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba& c = img.At(x, y);
            const uint8_t* p = rgb.At(x, y);
            error += std::abs(p[0] - ToByte(c.r)) + std::abs(p[1] - ToByte(c.g)) +
                     std::abs(p[2] - ToByte(c.b));
        }
    // The mean absolute error per channel stays under 2 of 255.
    EXPECT_LT(error / (64 * 32 * 3), 2.0);
    const DecodedJpeg grey = DecodeJpegPixels(EncodeJpeg(img, JpegKind::Grey));
    ASSERT_EQ(grey.components, 1);
    // Grey output stays within 3 of the mean of the source channels.
    EXPECT_NEAR(grey.At(32, 16)[0], ToByte(Mean(img.At(32, 16))), 3);
    EXPECT_THROW(EncodeJpeg(Image()), std::invalid_argument);
}

// A colour-keyed cut-out must come through JPEG coding with the same
// silhouette under the engine's key, for 32-bit textures (mean < 4 of 255 is
// transparent) and for 4-bit channels (mean of rounded 4-bit fields < 1).
TEST(JpegWriter, ColourKeyedCutOutSurvivesCoding) {
    // Unary + turns each captureless lambda into a function pointer, so the braced list has a
    // single element type.
    for (auto make : {+[] { return LeafCluster(256); }, +[] { return GrassBlades(256); }}) {
        const Image card = make();
        const DecodedJpeg jpeg = DecodeJpegPixels(EncodeJpeg(ColorKeyed(card), JpegKind::Cutout));
        ASSERT_EQ(jpeg.components, 3);
        int wrong = 0, opaque = 0;
        for (int y = 2; y < card.Height() - 2; ++y)
            for (int x = 2; x < card.Width() - 2; ++x) {
                // Compare only away from the outline, where a texel's side is clear.
                bool mixed = false;
                // Texels within two pixels of the alpha 0.5 boundary are skipped.
                for (int dy = -2; dy <= 2 && !mixed; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        mixed |= (card.At(x + dx, y + dy).a >= 0.5f) != (card.At(x, y).a >= 0.5f);
                if (mixed)
                    continue;
                const bool want = card.At(x, y).a >= 0.5f;
                const uint8_t* p = jpeg.At(x, y);
                // Integer mean of the three bytes, so (3, 4, 5) gives 12 / 3 = 4 and counts as
                // opaque.
                const bool key32 = (p[0] + p[1] + p[2]) / 3 >= 4;
                // Each byte is rounded to a 4-bit field. For example, bytes of 10 give round(0.59)
                // = 1 each, which sums to 3, a mean of 1 and so opaque.
                const int f4 = int(std::lround(p[0] / 255.0 * 15)) +
                               int(std::lround(p[1] / 255.0 * 15)) +
                               int(std::lround(p[2] / 255.0 * 15));
                const bool key16 = f4 / 3 >= 1;
                wrong += (key32 != want) + (key16 != want);
                opaque += want;
            }
        // Requiring over 1000 opaque texels keeps the check from passing on an empty card.
        EXPECT_GT(opaque, 1000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngWriter, StoresTheImageLosslessly) {
    Image img(3, 2);
    img.At(2, 1) = {1.0f, 0.5f, 0.0f, 0.25f};
    const std::vector<uint8_t> png = EncodePng(img, true);
    // The 8-byte signature, the 25-byte IHDR chunk and at least one further 12-byte chunk header.
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    // IHDR data begins at byte 16. Width is bytes 16 to 19 and height is 20 to 23, big-endian;
    // byte 24 is the bit depth and 25 the colour type.
    EXPECT_EQ(png[19], 3); // width, big-endian
    EXPECT_EQ(png[23], 2); // height
    EXPECT_EQ(png[25], 6); // RGBA
    // IDAT follows IHDR: inflate it and find the last pixel.
    const size_t idatLength =
        size_t(png[33]) << 24 | size_t(png[34]) << 16 | size_t(png[35]) << 8 | png[36];
    ASSERT_EQ(std::memcmp(png.data() + 37, "IDAT", 4), 0);
    // Each row is one filter byte plus 3 pixels of 4 bytes, making 13 bytes, for 2 rows.
    std::vector<uint8_t> raw(2 * (1 + 3 * 4));
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + 41, uLong(idatLength)), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    // The second row starts at 13. Skipping its filter byte and two pixels gives byte 22.
    const uint8_t* last = &raw[13 + 1 + 2 * 4];
    EXPECT_EQ(last[0], 255);
    // 0.5 × 255 = 127.5 rounds to 128, and 0.25 × 255 = 63.75 rounds to 64.
    EXPECT_EQ(last[1], 128);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(last[3], 64);
}

TEST(TextRenderer, SetsTheTitleOnItsBaseline) {
    const TextMask mask("Velmora 3D", kTitleFont, 40);
    const Image& m = mask.Mask();
    // The title is laid out wide, and its baseline sits below the middle of the mask.
    EXPECT_GT(m.Width(), 4 * m.Height());
    EXPECT_GT(mask.Baseline(), m.Height() / 2);
    int full = 0;
    for (const Rgba& c : m.Pixels())
        full += c.a > 0.99f;
    // More than 400 fully covered pixels show that glyphs were actually drawn.
    EXPECT_GT(full, 400);
    // The one-pixel margin is clear.
    for (int x = 0; x < m.Width(); ++x) {
        EXPECT_EQ(m.At(x, 0).a, 0.0f);
        EXPECT_EQ(m.At(x, m.Height() - 1).a, 0.0f);
    }
    // A font path that cannot be opened throws runtime_error.
    EXPECT_THROW(TextMask("x", "/nonexistent/font.ttf", 20), std::runtime_error);
}

} // namespace
