/*
 * Draws sprites through ID3DXSprite on a RecordingDevice, rasterizes the recorded draw into a
 * ScreenImage and compares each pixel with the texel it should show. The texture's texels each
 * encode their own coordinates, so a wrong scale, offset, source rectangle or rotation shows up as
 * a wrong colour. The last test checks that Begin and End set the sprite's render states once for
 * a batch and restore them afterwards. Leak checks after releasing the sprite and texture expect
 * no live device objects.
 */
#include <d3dx8.h>

#include <gtest/gtest.h>

#include "tests/support/RecordingDevice.h"
#include "tests/support/ScreenRasterizer.h"

using testsupport::RecordingDevice;
using testsupport::ScreenImage;

namespace {

// A 4x4 texture whose texel (x, y) is 0xFF000000 | x << 16 | y << 8 | 0x40.
IDirect3DTexture8* numberedTexture(RecordingDevice& device) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(&device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    D3DLOCKED_RECT locked;
    // Rows are addressed through Pitch / 4 DWORDs, not the width, so padded surface rows are
    // written at the right place.
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            static_cast<DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x] =
                0xFF000040u | (x * 0x40u) << 16 | (y * 0x40u) << 8;
    texture->UnlockRect(0);
    return texture;
}

D3DCOLOR numbered(UINT x, UINT y) {
    // Red carries x * 0x40 and green y * 0x40, so all 16 texels of the 4x4 texture differ; texel
    // (3, 2), for example, is 0xFFC08040.
    return 0xFF000040u | (x * 0x40u) << 16 | (y * 0x40u) << 8;
}

} // namespace

TEST(D3DXSprite, DrawsTheTextureScaledAndMoved) {
    RecordingDevice device;
    IDirect3DTexture8* texture = numberedTexture(device);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(&device, &sprite), D3D_OK);
    const D3DXVECTOR2 scaling(2, 3), translation(10, 20);
    device.BeginScene();
    ASSERT_EQ(sprite->Draw(texture, nullptr, &scaling, nullptr, 0, &translation, 0xFFFFFFFF),
              D3D_OK);
    device.EndScene();
    ASSERT_EQ(device.draws().size(), 1u);
    ScreenImage image(64, 64, 0xFF000000);
    ASSERT_TRUE(testsupport::Rasterize(device, device.draws()[0], image));
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x) {
            // Scaling by 2 and 3 turns the 4x4 texture into an 8x12 block at (10, 20); pixel (15,
            // 26) maps to texel ((15 - 10) / 2, (26 - 20) / 3) = (2, 2).
            const bool inside = x >= 10 && x < 18 && y >= 20 && y < 32;
            const D3DCOLOR expected = inside ? numbered((x - 10) / 2, (y - 20) / 3) : 0xFF000000;
            ASSERT_EQ(image.at(x, y), expected) << x << "," << y;
        }
    sprite->Release();
    texture->Release();
    // Zero live objects after both releases means the sprite freed every device object it had
    // created.
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXSprite, SourceRectanglesRotationAndColour) {
    RecordingDevice device;
    IDirect3DTexture8* texture = numberedTexture(device);
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(&device, &sprite);
    // RECT is left, top, right, bottom, so this picks texels x 2..3 and y 1..2, drawn unscaled at
    // (5, 5); pixel (7, 5) lies past its two columns.
    const RECT part{2, 1, 4, 3};
    const D3DXVECTOR2 at(5, 5);
    sprite->Draw(texture, &part, nullptr, nullptr, 0, &at, 0xFFFFFFFF);
    ScreenImage image(16, 16, 0xFF000000);
    testsupport::Rasterize(device, device.draws()[0], image);
    EXPECT_EQ(image.at(5, 5), numbered(2, 1));
    EXPECT_EQ(image.at(6, 6), numbered(3, 2));
    EXPECT_EQ(image.at(7, 5), 0xFF000000u);

    // A quarter turn about the sprite's corner swings it to the left of x = 8.
    device.clearCalls();
    const D3DXVECTOR2 corner(0, 0), origin(8, 2);
    sprite->Draw(texture, nullptr, nullptr, &corner, D3DX_PI / 2, &origin, 0x80FFFFFF);
    ScreenImage turned(16, 16, 0xFF000000);
    testsupport::Rasterize(device, device.draws()[0], turned);
    EXPECT_EQ(turned.at(9, 3), 0xFF000000u);
    EXPECT_NE(turned.at(6, 3), 0xFF000000u);
    // Colour alpha 0x80 halves the texel over black.
    EXPECT_EQ((turned.at(6, 3) >> 16) & 0xFF, (numbered(1, 1) >> 16 & 0xFF) / 2 + 0u);
    sprite->Release();
    texture->Release();
}

TEST(D3DXSprite, BeginEndKeepStatesOnceAndRestoreThem) {
    RecordingDevice device;
    IDirect3DTexture8* texture = numberedTexture(device);
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(&device, &sprite);
    const DWORD zBefore = device.renderState(D3DRS_ZENABLE);
    // Both draws share one state setup: ZENABLE is written only twice in all, once to switch depth
    // testing off and once by End to restore zBefore.
    sprite->Begin();
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF);
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF);
    EXPECT_EQ(device.renderState(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
    sprite->End();
    EXPECT_EQ(device.renderState(D3DRS_ZENABLE), zBefore);
    EXPECT_EQ(device.countCalls("SetRenderState(ZENABLE"), 2u);
    // End leaves stage 0 with no texture bound.
    EXPECT_EQ(device.texture(0), nullptr);
    // The second draw of the batch still samples with a linear minification filter.
    EXPECT_EQ(device.draws()[1].stageStates[0][D3DTSS_MINFILTER], DWORD(D3DTEXF_LINEAR));
    // A null texture is refused with D3DERR_INVALIDCALL instead of being drawn.
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0), D3DERR_INVALIDCALL);
    sprite->Release();
    texture->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}
