// The direct copy between 8-bit formats against the general float path.
#include "platform/d3dx8/tex/DirectCopy.h"
#include "platform/d3dx8/tex/Image.h"
#include "platform/d3dx8/tex/SurfaceLoader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every source here pairs with every destination below, and the test asserts that each pair
// qualifies for the direct path.
constexpr D3DFORMAT kSources[] = {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_L8};
constexpr D3DFORMAT kDestinations[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};

// Every pair, padded pitches, random pixels with a few repeats of one colour
// for the key to hit: both paths must write the same bytes.
TEST(D3DXDirectCopy, WritesWhatTheGeneralPathWrites) {
    constexpr UINT kWidth = 37, kHeight = 11;
    std::mt19937 random(7);
    for (D3DFORMAT source : kSources) {
        const d3dx::PixelLayout& in = *d3dx::FindLayout(source);
        // Five spare bytes per row make the pitch differ from the packed width, e.g. 37 × 3 + 5 =
        // 116 for R8G8B8, so row stepping is exercised.
        const INT sourcePitch = INT(kWidth * in.bytesPerPixel + 5);
        std::vector<BYTE> pixels(size_t(sourcePitch) * kHeight);
        for (BYTE& b : pixels)
            b = BYTE(random());
        // Forty copies of the first pixel's bytes land at random spots, so the key built from that
        // pixel matches more than one pixel.
        for (UINT i = 0; i < 40; ++i) {
            BYTE* p = pixels.data() + size_t(random() % kHeight) * sourcePitch +
                      size_t(random() % kWidth) * in.bytesPerPixel;
            std::copy_n(pixels.data(), in.bytesPerPixel, p);
        }
        const D3DCOLOR hit = d3dx::ToArgb(d3dx::Decode(in, d3dx::ReadRaw(pixels.data(),
                                                                          in.bytesPerPixel)));
        for (D3DFORMAT destination : kDestinations) {
            ASSERT_TRUE(d3dx::CanCopyDirectly(source, destination));
            const d3dx::PixelLayout& out = *d3dx::FindLayout(destination);
            for (D3DCOLOR key : {D3DCOLOR(0), hit}) {
                SCOPED_TRACE(testing::Message() << "source " << source << " destination "
                                                << destination << " key " << key);
                // The destination pitch 37 × 4 + 12 = 160 is padded too, and both buffers start
                // with the same fill byte, so any write outside the pixels shows up as a
                // difference.
                const INT pitch = INT(kWidth * 4 + 12);
                std::vector<BYTE> general(size_t(pitch) * kHeight, 0xAB);
                std::vector<BYTE> direct = general;
                // The general path decodes to an Image, applies the key, then encodes, and
                // CopyDirectly must give the same bytes in one call.
                d3dx::Image image = d3dx::ReadImage(pixels.data(), sourcePitch, in, kWidth, kHeight);
                d3dx::ApplyColorKey(image, key);
                d3dx::WriteImage(general.data(), pitch, out, image);
                d3dx::CopyDirectly(pixels.data(), sourcePitch, source, direct.data(), pitch,
                                   destination, kWidth, kHeight, key);
                EXPECT_EQ(direct, general);
            }
        }
    }
    // Pairs outside the 8-bit set must be declined: a 16-bit source or destination, or an L8
    // destination.
    EXPECT_FALSE(d3dx::CanCopyDirectly(D3DFMT_R5G6B5, D3DFMT_X8R8G8B8));
    EXPECT_FALSE(d3dx::CanCopyDirectly(D3DFMT_R8G8B8, D3DFMT_R5G6B5));
    EXPECT_FALSE(d3dx::CanCopyDirectly(D3DFMT_R8G8B8, D3DFMT_L8));
}

} // namespace
