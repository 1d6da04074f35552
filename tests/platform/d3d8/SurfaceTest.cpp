// Render targets, copies between surfaces, locking every texture format and
// what Present shows through the gamma ramp.
#include "DeviceFixture.h"

#include <cstring>
#include <vector>

namespace {

// Fixture for surface, copy, gamma and cursor tests; the quads it draws span pixel rectangles on a
// back buffer that the checks below treat as at least 64 pixels wide.
class SurfaceTest : public DeviceTest {
protected:
    // Makes stage 0 pass the texel's colour and alpha through unchanged, so a readback shows
    // texture contents and not a product with the vertex colour.
    void textureOnly() {
        setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
        setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    }
};

// One texel in a format's own layout and the RGBA it stands for.
struct FormatCase {
    D3DFORMAT format;
    // Bytes per texel. The fill loop copies exactly this many bytes of texel, so it must equal the
    // format's texel size.
    UINT bytes;
    // The texel sits in the low-order bits; memcpy copies the first bytes of this uint32, which on
    // a little-endian host are those low bytes.
    uint32_t texel;
    // Expected colour after sampling, with full 0..255 range per channel; formats without alpha
    // expect 255. For example, A4R4G4B4 0x8F42 has nibbles 8, F, 4, 2, and each nibble times 17
    // gives a 136, r 255, g 68, b 34.
    int r, g, b, a;
};

// Each row is checked in both halves of a 16x8 strip: the left half shows r, g, b and the right
// half shows a as grey.
const FormatCase kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0x80FF4020, 255, 64, 32, 128},
    {D3DFMT_X8R8G8B8, 4, 0x00FF4020, 255, 64, 32, 255},
    {D3DFMT_R5G6B5, 2, 0xF81F, 255, 0, 255, 255},
    {D3DFMT_X1R5G5B5, 2, 0x7C1F, 255, 0, 255, 255},
    {D3DFMT_A1R5G5B5, 2, 0x03E0, 0, 255, 0, 0},
    {D3DFMT_A4R4G4B4, 2, 0x8F42, 255, 68, 34, 136},
    {D3DFMT_X4R4G4B4, 2, 0x0F42, 255, 68, 34, 255},
    {D3DFMT_A8R3G3B2, 2, 0x40E3, 255, 0, 255, 64},
    {D3DFMT_R3G3B2, 1, 0x1C, 0, 255, 0, 255},
    {D3DFMT_A8, 1, 0x80, 0, 0, 0, 128},
    {D3DFMT_L8, 1, 0x40, 64, 64, 64, 255},
    {D3DFMT_A8L8, 2, 0x80C0, 192, 192, 192, 128},
};

} // namespace

TEST_F(SurfaceTest, LockUnlockOfEachTextureFormat) {
    textureOnly();
    // Stage 1 shows the texture's alpha on the right half of the quad.
    for (const FormatCase& c : kFormats) {
        // Tags each failure with the format, because the loop runs every entry inside one test.
        SCOPED_TRACE(c.format);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // A level that is already locked refuses a second lock.
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                // Rows are addressed through Pitch, because a row can be longer than width times
                // bytes.
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * c.bytes,
                            &c.texel, c.bytes);
            }
        }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        // Unlocking a level that is not locked fails the same way.
        EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
        m_device->SetTexture(0, texture);
        // With stage 1 disabled, the left quad shows stage 0's colour.
        setColorOp(1, D3DTOP_DISABLE, D3DTA_CURRENT);
        drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
        // Stage 1 now replaces the colour with the current alpha, so the right quad's grey level
        // is the texel alpha.
        setColorOp(1, D3DTOP_SELECTARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE);
        drawQuad(8, 0, 16, 8, 0xFFFFFFFF);
        const host::Image image = readBack();
        // A tolerance of 1 absorbs rounding when 4- and 5-bit channels are widened to 8 bits.
        EXPECT_COLOR(pixelOf(image, 4, 4), c.r, c.g, c.b, 1);
        EXPECT_COLOR(pixelOf(image, 12, 4), c.a, c.a, c.a, 1);
        m_device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(SurfaceTest, LockedSubRectangleChangesOnlyItsTexels) {
    textureOnly();
    // A 2x1 texture with both texels opaque blue.
    IDirect3DTexture8* texture = makeTexture(2, 1, [](UINT, UINT) { return 0xFF0000FFu; });
    m_device->SetTexture(0, texture);
    // A first draw puts the texture in use before the partial lock, so the test covers a change to
    // contents that were already drawn.
    drawQuad(0, 0, 16, 8, 0xFFFFFFFF); // uploads the first contents
    const RECT right{1, 0, 2, 1};
    D3DLOCKED_RECT locked{};
    // pBits then points at texel (1,0), the only texel the write below touches.
    ASSERT_EQ(texture->LockRect(0, &locked, &right, 0), D3D_OK);
    *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFF0000;
    texture->UnlockRect(0);
    const RECT outside{1, 0, 3, 1};
    // Right edge 3 is past the width of 2, so the lock is refused.
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    drawQuad(0, 0, 16, 8, 0xFFFFFFFF);
    const host::Image image = readBack();
    // The 16-pixel quad gives each texel 8 pixels: x 4 samples texel 0, which the lock left blue,
    // and x 12 samples texel 1, which is now red.
    EXPECT_COLOR(pixelOf(image, 4, 4), 0, 0, 255, 0);
    EXPECT_COLOR(pixelOf(image, 12, 4), 255, 0, 0, 0);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(SurfaceTest, RenderToTextureKeepsDirect3DOrientation) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                      D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    // The back buffer and depth surface are kept so they can be restored afterwards. Each Get adds
    // a reference, which is why both are released at the end.
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    IDirect3DSurface8* depth = nullptr;
    m_device->GetDepthStencilSurface(&depth);

    // Passing no depth surface lets a 32x32 target be used without a depth buffer of its size.
    ASSERT_EQ(m_device->SetRenderTarget(level, nullptr), D3D_OK);
    D3DVIEWPORT8 viewport{};
    m_device->GetViewport(&viewport);
    // Setting a render target resets the viewport to that target's size.
    EXPECT_EQ(viewport.Width, 32u);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    // Fills rows 0 to 15 of the 32-row target.
    drawQuad(0, 0, 32, 16, 0xFFFF0000); // the top half of the target
    // And a transformed triangle in the top left corner (NDC y up).
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    const Vertex corner[3] = {
        {-1, 1, 0.5f, 0xFF00FF00}, {-0.5f, 1, 0.5f, 0xFF00FF00}, {-1, 0.5f, 0.5f, 0xFF00FF00}};
    m_device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corner, sizeof(Vertex));

    // The target must be unbound before it can be sampled as a texture.
    ASSERT_EQ(m_device->SetRenderTarget(back, depth), D3D_OK);
    m_device->SetTexture(0, target);
    textureOnly();
    drawFullQuad(0xFFFFFFFF);
    const host::Image image = readBack();
    // The texture's top rows must reach the top of the back buffer, so red above and blue below
    // show no vertical flip. A tolerance of 4 covers R5G6B5 precision.
    EXPECT_COLOR(pixelOf(image, 32, 8), 255, 0, 0, 4);
    EXPECT_COLOR(pixelOf(image, 32, 56), 0, 0, 255, 4);
    // The green corner lands at the back buffer's top left as well.
    EXPECT_COLOR(pixelOf(image, 2, 2), 0, 255, 0, 4);
    m_device->SetTexture(0, nullptr);
    depth->Release();
    back->Release();
    level->Release();
    // Reaching 0 shows the device kept no reference, after the texture was unbound and the
    // original target restored.
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(SurfaceTest, CopyRectsOfOneBackBufferPixelIntoAnImageSurface) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // A one-pixel rectangle at x 5, y 7.
    const D3DRECT spot{5, 7, 6, 8};
    m_device->Clear(1, &spot, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
    IDirect3DSurface8* back = nullptr;
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    IDirect3DSurface8* image = nullptr;
    // A 4x1 X8R8G8B8 surface that receives the copy.
    ASSERT_EQ(m_device->CreateImageSurface(4, 1, D3DFMT_X8R8G8B8, &image), D3D_OK);
    const RECT source{5, 7, 6, 8};
    // The copied pixel lands in column 2 of the destination.
    const POINT at{2, 0};
    ASSERT_EQ(m_device->CopyRects(back, &source, 1, image, &at), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* row = static_cast<const D3DCOLOR*>(locked.pBits);
    // The X8 byte is undefined, so only the colour bits are compared.
    EXPECT_EQ(row[2] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(row[1] & 0xFFFFFF, 0u);
    image->UnlockRect();
    // A rectangle outside the destination copies nothing.
    const POINT past{4, 0};
    // Column 4 is past the width of 4, so the copy is refused.
    EXPECT_EQ(m_device->CopyRects(back, &source, 1, image, &past), D3DERR_INVALIDCALL);
    image->Release();
    back->Release();
}

TEST_F(SurfaceTest, CopyRectsFromA16BitBackBufferKeepsItsLayout) {
    // The device is recreated with a 16-bit back buffer so the copy sees the R5G6B5 layout.
    createDevice(kSize, kSize, D3DFMT_R5G6B5);
    const D3DRECT spot{0, 0, 1, 1};
    // In 5:6:5, red 255 becomes 31 in bits 11 to 15 and green 0x80 (128) becomes 32 in bits 5 to
    // 10, giving 0xF800 | 0x0400 = 0xFC00.
    m_device->Clear(1, &spot, D3DCLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
    IDirect3DSurface8* back = nullptr;
    m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(64, 1, D3DFMT_R5G6B5, &image), D3D_OK);
    const RECT source{0, 0, 1, 1};
    // With no destination points the pixel is written at (0,0).
    ASSERT_EQ(m_device->CopyRects(back, &source, 1, image, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<const WORD*>(locked.pBits), 0xFC00); // r 31, g 32, b 0
    image->UnlockRect();
    // Formats must agree.
    IDirect3DSurface8* wide = nullptr;
    m_device->CreateImageSurface(4, 4, D3DFMT_X8R8G8B8, &wide);
    // Source R5G6B5 against destination X8R8G8B8: no conversion is made, so the call fails.
    EXPECT_EQ(m_device->CopyRects(back, &source, 1, wide, nullptr), D3DERR_INVALIDCALL);
    wide->Release();
    image->Release();
    back->Release();
}

TEST_F(SurfaceTest, CopyRectsBetweenTextureLevelsAndCubeFaces) {
    textureOnly();
    // Left column red, right column green.
    IDirect3DTexture8* source = makeTexture(
        2, 2, [](UINT x, UINT) { return x ? 0xFF00FF00u : 0xFFFF0000u; }, D3DFMT_X8R8G8B8);
    IDirect3DCubeTexture8* cube = nullptr;
    ASSERT_EQ(m_device->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube),
              D3D_OK);
    IDirect3DSurface8* from = nullptr;
    IDirect3DSurface8* to = nullptr;
    source->GetSurfaceLevel(0, &from);
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_Z, 0, &to);
    // A null rectangle list with count 0 copies the whole 2x2 level onto the +Z face.
    ASSERT_EQ(m_device->CopyRects(from, nullptr, 0, to, nullptr), D3D_OK);
    m_device->SetTexture(0, cube);
    struct Vertex {
        float x, y, z, rhw;
        float s, t, r;
    };
    // Directions into +z, left and right of the face centre.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, -0.5f, 0, 1},
                            {63.5f, -0.5f, 0.5f, 1, 0.5f, 0, 1},
                            {-0.5f, 63.5f, 0.5f, 1, -0.5f, 0, 1},
                            {63.5f, 63.5f, 0.5f, 1, 0.5f, 0, 1}};
    // TEXCOORDSIZE3 makes the single texture coordinate set three floats, the direction into the
    // cube.
    m_device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    const host::Image image = readBack();
    // s runs from -0.5 to 0.5 at r 1, so x 8 looks at the face's left texel and x 56 at its right:
    // the 2D texture's left-right order holds on the +Z face.
    EXPECT_COLOR(pixelOf(image, 8, 32), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(image, 56, 32), 0, 255, 0, 0);
    m_device->SetTexture(0, nullptr);
    to->Release();
    from->Release();
    cube->Release();
    source->Release();
}

TEST_F(SurfaceTest, GammaRampDimsWhatPresentShows) {
    // Fills the back buffer with r 200, g 100, b 50.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC86432, 1.0f, 0);
    D3DGAMMARAMP ramp{};
    m_device->GetGammaRamp(&ramp);
    // The default ramp is linear with 257 per step, so entry 255 is 65535.
    EXPECT_EQ(ramp.red[255], 65535);
    EXPECT_EQ(ramp.green[128], 128 * 257);
    host::Image shown;
    ASSERT_TRUE(host::ReadPresentedFrame(m_device, shown));
    EXPECT_COLOR(pixelOf(shown, 10, 10), 200, 100, 50, 1);

    for (int i = 0; i < 256; ++i) {
        // Halves every ramp entry; for example entry 200 becomes 25700, which shows as about 100.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257 / 2);
    }
    m_device->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(host::ReadPresentedFrame(m_device, shown));
    EXPECT_COLOR(pixelOf(shown, 10, 10), 100, 50, 25, 1);
    // The back buffer itself is untouched; the CPU reading applies the same ramp.
    EXPECT_COLOR(pixel(10, 10), 200, 100, 50, 0);
    host::Image dimmed;
    ASSERT_TRUE(host::ReadBackBuffer(m_device, dimmed, true));
    EXPECT_COLOR(pixelOf(dimmed, 10, 10), 100, 50, 25, 1);
}

TEST_F(SurfaceTest, BackBufferOfTheModeSizeIsScaledToTheWindow) {
    // A 16x16 back buffer; the presented frame stays kSize wide, so each back buffer pixel covers
    // 4 window pixels.
    createDevice(16, 16);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const D3DRECT topLeft{0, 0, 8, 8};
    m_device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    host::Image shown;
    ASSERT_TRUE(host::ReadPresentedFrame(m_device, shown));
    ASSERT_EQ(shown.width, kSize);
    // The red 8x8 corner covers shown pixels 0 to 31, so (8,8) is red while (56,8) and (8,56) lie
    // in the blue area.
    EXPECT_COLOR(pixelOf(shown, 8, 8), 255, 0, 0, 0);
    EXPECT_COLOR(pixelOf(shown, 56, 8), 0, 0, 255, 0);
    EXPECT_COLOR(pixelOf(shown, 8, 56), 0, 0, 255, 0);
}

TEST_F(SurfaceTest, UpdateTextureCopiesMatchingLevels) {
    textureOnly();
    IDirect3DTexture8* staging = nullptr;
    // A two-level 8x8 system-memory texture used as the copy source.
    ASSERT_EQ(m_device->CreateTexture(8, 8, 2, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &staging),
              D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT locked{};
        staging->LockRect(level, &locked, nullptr, 0);
        // Level n is 8 >> n texels on a side: 8 for level 0, 4 for level 1.
        for (UINT y = 0; y < (8u >> level); ++y) {
            auto* row =
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < (8u >> level); ++x)
                row[x] = level ? 0xFF00FF00 : 0xFFFF00FF;
        }
        staging->UnlockRect(level);
    }
    // The destination's single level matches the source's second one.
    IDirect3DTexture8* small = nullptr;
    // The destination has one 4x4 level, so it lines up with the source's 4x4 level 1 rather than
    // its level 0.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &small),
              D3D_OK);
    ASSERT_EQ(m_device->UpdateTexture(staging, small), D3D_OK);
    m_device->SetTexture(0, small);
    drawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    // Green is level 1's colour; magenta would mean level 0 had been copied.
    EXPECT_COLOR(pixel(4, 4), 0, 255, 0, 0);
    IDirect3DTexture8* other = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &other);
    // The formats differ, X8R8G8B8 against A8R8G8B8, so the update is refused.
    EXPECT_EQ(m_device->UpdateTexture(staging, other), D3DERR_INVALIDCALL);
    m_device->SetTexture(0, nullptr);
    other->Release();
    small->Release();
    staging->Release();
}

TEST_F(SurfaceTest, CursorNeedsAnArgbImageBeforeItShows) {
    // ShowCursor returns the previous visibility.
    EXPECT_EQ(m_device->ShowCursor(TRUE), FALSE);
    // Still FALSE: asking to show the cursor had no effect while it had no image.
    EXPECT_EQ(m_device->ShowCursor(TRUE), FALSE); // nothing to show yet
    // A cursor needs an image surface; null is refused.
    EXPECT_EQ(m_device->SetCursorProperties(0, 0, nullptr), D3DERR_INVALIDCALL);
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(32, 32, D3DFMT_A8R8G8B8, &image), D3D_OK);
    // Hotspot x 40 lies outside the 32-pixel-wide image.
    EXPECT_EQ(m_device->SetCursorProperties(40, 0, image), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetCursorProperties(1, 1, image), D3D_OK);
    image->Release();
    // The earlier state was still hidden; this call shows the cursor, as the TRUE returned next
    // confirms.
    EXPECT_EQ(m_device->ShowCursor(TRUE), FALSE);
    EXPECT_EQ(m_device->ShowCursor(FALSE), TRUE);
    m_device->SetCursorPosition(10, 10, 0);
}
