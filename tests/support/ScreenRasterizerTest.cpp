/*
 * Checks the screen rasterizer against pixel values worked out by hand. Each test sets states on a
 * RecordingDevice, draws rectangles through it, then rasterizes the recorded draws into a
 * ScreenImage and compares every pixel or selected ones.
 */
#include "tests/support/ScreenRasterizer.h"

#include <gtest/gtest.h>

using testsupport::RecordingDevice;
using testsupport::ScreenImage;

namespace {

// Matches kFvf: a 20-byte stride with diffuse at offset 16, as readVertices expects.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A rectangle covering pixels [x0, x1) × [y0, y1) as two triangles of a strip.
void drawRect(RecordingDevice& device, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
    // Pixel centres lie on integer coordinates, so the corners move by −0.5 to put the edges
    // between centres. x0 2 and x1 6 give edges at 1.5 and 5.5, covering centres 2 to 5.
    const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, 0, 1, colour},
                                  {x1 - 0.5f, y0 - 0.5f, 0, 1, colour},
                                  {x0 - 0.5f, y1 - 0.5f, 0, 1, colour},
                                  {x1 - 0.5f, y1 - 0.5f, 0, 1, colour}};
    device.SetVertexShader(kFvf);
    // Four corners as a strip make the triangles (0,1,2) and (1,2,3).
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

} // namespace

TEST(ScreenRasterizer, RectanglesCoverExactlyTheirPixelsOnce) {
    RecordingDevice device;
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    drawRect(device, 2, 1, 6, 4, 0x80FF0000);
    drawRect(device, 6, 1, 8, 4, 0x80FF0000); // shares the edge x = 6

    // Alpha blends with the same factors: 0.5 × 0.5 + 1 × 0.5.
    ScreenImage image(10, 6, 0xFF000000);
    ASSERT_EQ(device.draws().size(), 2u);
    for (const auto& draw : device.draws())
        ASSERT_TRUE(testsupport::Rasterize(device, draw, image));
    for (UINT y = 0; y < 6; ++y)
        for (UINT x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 4;
            // Red is 1 × 0.5 + 0 × 0.5 = 0x80, and alpha is about 0.75, which is 0xBF. A pixel
            // drawn twice would blend again and miss this value, so the check also proves that the
            // shared edges are drawn once.
            EXPECT_EQ(image.at(x, y), inside ? 0xBF800000u : 0xFF000000u) << x << "," << y;
        }
}

TEST(ScreenRasterizer, AlphaTestDiscardsAndUnboundTexturesReadBlack) {
    RecordingDevice device;
    device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // 0x30 from the first rectangle is below this ref, so GREATER rejects it.
    device.SetRenderState(D3DRS_ALPHAREF, 0x40);
    device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    drawRect(device, 0, 0, 2, 2, 0x30FFFFFF); // fails the alpha test
    drawRect(device, 2, 0, 4, 2, 0xFFFFFFFF); // texture × diffuse, no texture: black

    ScreenImage image(4, 2, 0xFF0000FF);
    for (const auto& draw : device.draws())
        ASSERT_TRUE(testsupport::Rasterize(device, draw, image));
    // Inside the discarded rectangle, so the blue fill remains.
    EXPECT_EQ(image.at(1, 1), 0xFF0000FFu);
    // The white, opaque diffuse passes the test, and the unbound texture's black makes the colour
    // black.
    EXPECT_EQ(image.at(3, 1), 0xFF000000u);
}
