// Alpha test, blending, culling with Direct3D winding, depth writes, colour
// write masks and the exact pixel of a pre-transformed point.
#include "DeviceFixture.h"

#include <cstring>
#include <vector>

namespace {

// Adds helpers for screen-space triangles and plain vertex colour to the shared device fixture.
class RasterStateTest : public DeviceTest {
protected:
    // Clears depth to 1.0, the far end, so every depth test starts from an empty buffer.
    void clear(D3DCOLOR color) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    }
    // Stage 0 takes both colour and alpha from the vertex diffuse, so drawn pixels show the vertex
    // colour unchanged.
    void diffuseOnly() {
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    }
    // One screen-space triangle; clockwise on screen when `clockwise`.
    void drawTriangle(float x, float y, bool clockwise, D3DCOLOR color) {
        // With screen y pointing down, the order (x,y), (x+20,y), (x,y+20) runs clockwise.
        // Swapping the last two vertices reverses the winding.
        ScreenVertex v[3] = {
            {x, y, 0.5f, 1.0f, color, 0, 0, 0},
            {x + 20, y, 0.5f, 1.0f, color, 0, 0, 0},
            {x, y + 20, 0.5f, 1.0f, color, 0, 0, 0},
        };
        if (!clockwise)
            std::swap(v[1], v[2]);
        m_device->SetVertexShader(kScreenFvf);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex));
    }
};

} // namespace

TEST_F(RasterStateTest, AlphaTestComparesWithTheReference) {
    // Four columns of texel alpha 0, 127, 128 and 255.
    static const BYTE kAlpha[4] = {0, 127, 128, 255};
    // Builds a 4×1 texture whose texels are white, each with the alpha value of its column.
    IDirect3DTexture8* texture =
        makeTexture(4, 1, [](UINT x, UINT) { return D3DCOLOR(kAlpha[x]) << 24 | 0xFFFFFF; });
    m_device->SetTexture(0, texture);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    struct Case {
        DWORD func, ref;
        bool pass[4];
    };
    // Worked cases: GREATEREQUAL 128 passes only alpha 128 and 255. EQUAL 127 passes only column
    // 1. NEVER passes none.
    const Case cases[] = {
        {D3DCMP_GREATER, 0, {false, true, true, true}},
        {D3DCMP_GREATEREQUAL, 128, {false, false, true, true}},
        {D3DCMP_LESS, 128, {true, true, false, false}},
        {D3DCMP_EQUAL, 127, {false, true, false, false}},
        {D3DCMP_NEVER, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        clear(0xFF000000);
        // The quad stretches four texels over 64 pixels, so each texel covers a 16-pixel column.
        // The check below samples x = column × 16 + 8, the middle of each column.
        drawQuad(0, 0, 64, 8, 0xFFFFFFFF);
        const host::Image image = readBack();
        for (int column = 0; column < 4; ++column) {
            // A passing fragment writes white (red 255); a rejected one leaves the black clear
            // (red 0).
            EXPECT_EQ(pixelOf(image, UINT(column * 16 + 8), 4).r, c.pass[column] ? 255 : 0)
                << "column " << column;
        }
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(RasterStateTest, BlendModes) {
    diffuseOnly();
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    struct Case {
        const char* name;
        DWORD src, dst, op;
        D3DCOLOR background, color;
        int r, g, b;
    };
    // Worked values, each with alpha 0x40 ≈ 0.25 unless noted. SrcAlpha/InvSrcAlpha gives red 255
    // × 0.25 = 64 and blue 255 × 0.75 = 191. SrcAlpha/One adds 0x80 ≈ 0.5 of yellow to blue 128,
    // giving 128 in every channel. RevSubtract computes dest − src: 200 − 100, 200 − 50, 200 − 0.
    // BothInvSrcAlpha weights the source by 0.75 and the destination by 0.25, even though
    // DESTBLEND says ZERO. DestColor halves the source: 255 → 128 and 128 → 64.
    const Case cases[] = {
        {"SrcAlpha/InvSrcAlpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
         0xFF0000FF, 0x40FF0000, 64, 0, 191},
        {"SrcAlpha/One", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFF000080, 0x80FFFF00,
         128, 128, 128},
        {"RevSubtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0xFFC8C8C8, 0xFF643200,
         100, 150, 200},
        {"BothInvSrcAlpha", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xFF0000FF,
         0x40FF0000, 191, 0, 64},
        // An X8R8G8B8 target has no alpha to store: it reads as one.
        {"DestAlphaOfX8", D3DBLEND_DESTALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x000000FF, 0x40FF8000,
         255, 128, 0},
        {"DestColor", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xFF808080, 0xFFFF8000,
         128, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->SetRenderState(D3DRS_SRCBLEND, c.src);
        m_device->SetRenderState(D3DRS_DESTBLEND, c.dst);
        m_device->SetRenderState(D3DRS_BLENDOP, c.op);
        clear(c.background);
        drawQuad(0, 0, 8, 8, c.color);
        // The tolerance of 2 allows for rounding in the blend hardware.
        EXPECT_COLOR(pixel(4, 4), c.r, c.g, c.b, 2);
    }
}

TEST_F(RasterStateTest, CullModesFollowDirect3DWinding) {
    diffuseOnly();
    struct Case {
        DWORD mode;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    // D3DCULL_CCW removes counter-clockwise triangles and D3DCULL_CW removes clockwise ones.
    const Case cases[] = {
        {D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_device->SetRenderState(D3DRS_CULLMODE, c.mode);
        clear(0xFF000000);
        drawTriangle(2, 2, true, 0xFFFFFFFF);
        drawTriangle(32, 2, false, 0xFFFFFFFF);
        const host::Image image = readBack();
        // The point (6,6) lies inside the first triangle, which spans 2 to 22 on each leg, and
        // (36,6) lies inside the second.
        EXPECT_EQ(pixelOf(image, 6, 6).r, c.clockwiseDrawn ? 255 : 0);
        EXPECT_EQ(pixelOf(image, 36, 6).r, c.counterClockwiseDrawn ? 255 : 0);
    }
}

TEST_F(RasterStateTest, CullingOfTransformedTrianglesUsesScreenWinding) {
    diffuseOnly();
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    // Identity transforms: top left, top right, bottom left is clockwise on screen.
    const Vertex clockwise[3] = {{-1, 1, 0.5f, ~0u}, {0, 1, 0.5f, ~0u}, {-1, 0, 0.5f, ~0u}};
    // Clip-space y points up, so winding is judged after the flip to screen. The first triangle is
    // clockwise on screen and is drawn; this one is counter-clockwise and is culled by CCW.
    const Vertex counter[3] = {{0, 1, 0.5f, ~0u}, {0, 0, 0.5f, ~0u}, {1, 1, 0.5f, ~0u}};
    m_device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    clear(0xFF000000);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(Vertex));
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(Vertex));
    const host::Image image = readBack();
    EXPECT_EQ(pixelOf(image, 4, 4).r, 255);
    EXPECT_EQ(pixelOf(image, 36, 4).r, 0);
}

TEST_F(RasterStateTest, DepthWritesOffLetLaterFartherDrawsThrough) {
    diffuseOnly();
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // The first quad is red at depth 0.2 and the second is green at 0.8. With writes on, 0.2 is
    // stored and the green quad fails. With writes off, depth stays at the cleared 1.0 and green
    // covers red.
    for (const BOOL write : {TRUE, FALSE}) {
        SCOPED_TRACE(write);
        clear(0xFF000000);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, write);
        drawQuad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.2f);
        // Writes are turned back on here so that the only difference between the two passes is
        // whether the first quad writes depth.
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        drawQuad(0, 0, 8, 8, 0xFF00FF00, 0, 0, 1, 1, 0.8f);
        const Rgba p = pixel(4, 4);
        EXPECT_EQ(p.r, write ? 255 : 0);
        EXPECT_EQ(p.g, write ? 0 : 255);
    }
}

// Two surfaces a millionth of the depth range apart: one value at 16 bits, so
// the farther one drawn second passes LESSEQUAL; 24 bits keep them apart.
TEST_F(RasterStateTest, TwentyFourBitDepthSeparatesWhatSixteenBitsMerge) {
    for (const D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24X8}) {
        SCOPED_TRACE(format);
        // Each pass recreates the device with the depth format under test.
        createDevice(kSize, kSize, D3DFMT_X8R8G8B8, true, format);
        IDirect3DSurface8* depth = nullptr;
        ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
        D3DSURFACE_DESC desc{};
        depth->GetDesc(&desc);
        depth->Release();
        // The test only means something if the device really got the requested depth format.
        EXPECT_EQ(desc.Format, format);
        diffuseOnly();
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        drawQuad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.25f);
        // At 16 bits, 0.25 × 65535 ≈ 16383.75 and 0.250001 × 65535 ≈ 16383.82 both round to 16384.
        // At 24 bits, the two depths land about 17 steps apart.
        drawQuad(0, 0, 8, 8, 0xFF00FF00, 0, 0, 1, 1, 0.250001f);
        const Rgba p = pixel(4, 4);
        EXPECT_EQ(p.r, format == D3DFMT_D24X8 ? 255 : 0);
        EXPECT_EQ(p.g, format == D3DFMT_D24X8 ? 0 : 255);
    }
}

TEST_F(RasterStateTest, DepthFunctionAndDisabledDepth) {
    diffuseOnly();
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    // Depth is cleared to 0.5 under GREATER, so the quad at 0.7 passes and the one at 0.3 fails.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    drawQuad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.3f); // fails GREATER 0.5
    drawQuad(8, 0, 16, 8, 0xFF00FF00, 0, 0, 1, 1, 0.7f);
    host::Image image = readBack();
    EXPECT_EQ(pixelOf(image, 4, 4).r, 0);
    EXPECT_EQ(pixelOf(image, 12, 4).g, 255);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // With depth disabled, the same quad that failed before now draws.
    drawQuad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 1, 1, 0.3f);
    EXPECT_EQ(pixel(4, 4).r, 255);
}

TEST_F(RasterStateTest, ColorWriteEnableMasksChannels) {
    diffuseOnly();
    clear(0xFF000000);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE,
                             D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    // The white quad keeps only red and blue, giving (255,0,255).
    EXPECT_COLOR(pixel(4, 4), 255, 0, 255, 0);
    // Clears ignore the mask.
    clear(0xFF00FF00);
    // Green reaching 255 shows that the clear also wrote a channel the mask excludes.
    EXPECT_COLOR(pixel(4, 4), 0, 255, 0, 0);
}

TEST_F(RasterStateTest, PreTransformedPointLandsOnItsPixel) {
    diffuseOnly();
    clear(0xFF000000);
    const ScreenVertex point{10.0f, 20.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0, 0};
    m_device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    const host::Image image = readBack();
    // Counts every pixel with any red, so a point that spreads to neighbours or lands off by one
    // pixel fails.
    int lit = 0;
    for (UINT y = 0; y < image.height; ++y) {
        for (UINT x = 0; x < image.width; ++x) {
            lit += pixelOf(image, x, y).r > 0;
        }
    }
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(pixelOf(image, 10, 20).r, 255);
}

TEST_F(RasterStateTest, ScreenSpaceIgnoresTheViewportOffset) {
    diffuseOnly();
    clear(0xFF000000);
    // The viewport starts at (16,16) and is 32 pixels wide and high, with depth range 0 to 1.
    D3DVIEWPORT8 viewport{16, 16, 32, 32, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
    drawQuad(20, 20, 24, 24, 0xFFFFFFFF);
    const host::Image image = readBack();
    // Pre-transformed coordinates are render-target pixels. The quad from 20 to 24 covers pixels
    // 20 to 23, and its right and bottom edges are excluded.
    EXPECT_EQ(pixelOf(image, 20, 20).r, 255);
    EXPECT_EQ(pixelOf(image, 23, 23).r, 255);
    EXPECT_EQ(pixelOf(image, 24, 24).r, 0);
}

TEST_F(RasterStateTest, FogBlendsTowardsTheFogColour) {
    clear(0xFF000000);
    // Perspective with near plane 1 and far plane 100: _33 = 100/99, _43 = −100/99, and _34 = 1
    // copies view z into w.
    D3DMATRIX projection{};
    projection._11 = projection._22 = 1.0f;
    projection._33 = 100.0f / 99.0f;
    projection._34 = 1.0f;
    projection._43 = -100.0f / 99.0f;
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0x00FF0000);
    const float start = 1.0f, end = 3.0f;
    DWORD bits = 0;
    // Render states are DWORDs, so the float fog range is passed as its bit pattern.
    std::memcpy(&bits, &start, 4);
    m_device->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, 4);
    m_device->SetRenderState(D3DRS_FOGEND, bits);
    // Linear fog at depth 2 between 1 and 3: half fog, per vertex or per pixel.
    for (const DWORD mode : {D3DRS_FOGVERTEXMODE, D3DRS_FOGTABLEMODE}) {
        SCOPED_TRACE(mode);
        m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        // Both modes are reset each pass, so only the one under test is linear.
        m_device->SetRenderState(D3DRENDERSTATETYPE(mode), D3DFOG_LINEAR);
        drawMeshQuad(-2, -2, 2, 2, 2.0f, D3DVECTOR{0, 0, -1});
        // Linear fog gives (3 − 2)/(3 − 1) = 0.5 of the white vertex colour. Blending with red fog
        // gives red 255 and green and blue 128.
        EXPECT_COLOR(pixel(32, 32), 255, 128, 128, 2);
    }
    // Without fog modes, pre-transformed vertices carry the factor in specular alpha.
    m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    // A specular alpha of 0x40 is a fog factor of about 0.25. White × 0.25 + red × 0.75 gives
    // green and blue 64.
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f, 0x40000000);
    EXPECT_COLOR(pixel(4, 4), 255, 64, 64, 2);
    m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1, 0.5f, 0x40000000);
    // With fog disabled, the specular alpha has no effect and the quad stays white.
    EXPECT_COLOR(pixel(4, 4), 255, 255, 255, 0);
}
