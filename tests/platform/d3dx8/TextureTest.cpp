/*
 * Exercises the D3DX texture helpers against a RecordingDevice: loading JPEG data into textures,
 * converting pixels between formats, fitting requested sizes, levels and formats to device caps,
 * creating empty textures and filtering mip levels. Results are read straight from the device's
 * texture memory through textureData and the d3dx pixel layouts, so each test sees exactly what
 * the helper wrote, including row padding when paddedConfig is used. JPEG input comes from
 * testsupport encoders as solid colours or split halves, so expected texels can be worked out.
 * Several tests end by expecting no live device objects.
 */
#include <d3dx8.h>

#include <gtest/gtest.h>

#include "platform/d3dx8/tex/PixelFormat.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"

using testsupport::DeviceConfig;
using testsupport::RecordingDevice;

namespace {

// A device whose surfaces have padded rows, so that code ignoring the pitch
// shows up.
DeviceConfig paddedConfig(DeviceConfig config = DeviceConfig::Full()) {
    // Twenty spare bytes per row mean row y starts at y * pitch, not y * width * bytes, so a
    // writer or reader that uses the width lands on the wrong texels.
    config.extraPitchBytes = 20;
    return config;
}

d3dx::Rgba texel(const RecordingDevice& device, IDirect3DTexture8* texture, UINT x, UINT y,
                 UINT level = 0) {
    const testsupport::SurfaceView view = device.textureData(texture, level);
    const d3dx::PixelLayout* layout = d3dx::FindLayout(view.desc.Format);
    EXPECT_NE(layout, nullptr);
    // Rows step by the view's pitch and texels by the format's byte size; the raw value is then
    // decoded into floating-point channels.
    const BYTE* p = view.bits + ptrdiff_t(y) * view.pitch + x * layout->bytesPerPixel;
    return d3dx::Decode(*layout, d3dx::ReadRaw(p, layout->bytesPerPixel));
}

DWORD rawTexel(const RecordingDevice& device, IDirect3DTexture8* texture, UINT x, UINT y) {
    const testsupport::SurfaceView view = device.textureData(texture, 0);
    // Returns the stored bits undecoded, for tests that compare exact format encodings.
    const UINT bytes = d3dx::BytesPerPixel(view.desc.Format);
    return d3dx::ReadRaw(view.bits + ptrdiff_t(y) * view.pitch + x * bytes, bytes);
}

// Left half black, right half white.
std::vector<uint8_t> halvesJpeg(unsigned width, unsigned height) {
    // Starts all black; the loop paints columns width / 2 and up white in all three channels.
    std::vector<uint8_t> pixels(size_t(width) * height * 3, 0);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = width / 2; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(size_t(y) * width + x) * 3 + c] = 255;
    return testsupport::EncodeJpeg(pixels, width, height, 3);
}

HRESULT load(RecordingDevice& device, const std::vector<uint8_t>& jpeg, UINT width, UINT height,
             UINT levels, D3DFORMAT format, DWORD filter, D3DCOLOR key, IDirect3DTexture8** out,
             D3DXIMAGE_INFO* info = nullptr, D3DPOOL pool = D3DPOOL_MANAGED) {
    // Usage 0, mip filter D3DX_DEFAULT and no palette are fixed, so callers vary only size,
    // levels, format, image filter, colour key and pool.
    return D3DXCreateTextureFromFileInMemoryEx(&device, jpeg.data(), UINT(jpeg.size()), width,
                                               height, levels, 0, format, pool, filter,
                                               D3DX_DEFAULT, key, info, nullptr, out);
}

} // namespace

TEST(D3DXTextureFromFile, DecodesResizesAndConvertsAJpeg) {
    RecordingDevice device(paddedConfig());
    const auto jpeg = testsupport::SolidJpeg(4, 4, 200, 100, 50);
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(load(device, jpeg, 8, 8, 1, D3DFMT_R5G6B5, D3DX_FILTER_POINT, 0, &texture, &info),
              D3D_OK);
    // The info describes the file, 4x4 three-channel data, not the 8x8 R5G6B5 texture made from
    // it.
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) {
            const d3dx::Rgba c = texel(device, texture, x, y);
            // Tolerances are one step of the 5-bit red and blue fields and the 6-bit green field,
            // 1/31 and 1/63.
            EXPECT_NEAR(c.r, 200 / 255.0f, 1.0f / 31) << x << "," << y;
            EXPECT_NEAR(c.g, 100 / 255.0f, 1.0f / 63);
            EXPECT_NEAR(c.b, 50 / 255.0f, 1.0f / 31);
        }
    texture->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXLoadSurfaceFromMemory, WritesEveryFormatInItsDirect3DLayout) {
    RecordingDevice device(paddedConfig());
    // Opaque red and white at alpha 0x80, as A8R8G8B8.
    const DWORD source[2] = {0xFFFF0000, 0x80FFFFFF};
    const RECT whole{0, 0, 2, 1};
    // Worked encodings: A4R4G4B4 white keeps alpha 0x80 as nibble 0x8, giving 0x8FFF; A1R5G5B5
    // sets its single alpha bit for 0x80; X formats store ones in unused bits, so X1R5G5B5 red is
    // 0xFC00; L8 red is 0x36, red's share of luminance, about 54 of 255.
    struct Case {
        D3DFORMAT format;
        DWORD red, white;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0xFFFF0000, 0x80FFFFFF},
        {D3DFMT_X8R8G8B8, 0xFFFF0000, 0xFFFFFFFF},
        {D3DFMT_R5G6B5, 0xF800, 0xFFFF},
        {D3DFMT_X1R5G5B5, 0xFC00, 0xFFFF},
        {D3DFMT_A1R5G5B5, 0xFC00, 0xFFFF},
        {D3DFMT_A4R4G4B4, 0xFF00, 0x8FFF},
        {D3DFMT_X4R4G4B4, 0xFF00, 0xFFFF},
        {D3DFMT_A8R3G3B2, 0xFFE0, 0x80FF},
        {D3DFMT_R3G3B2, 0xE0, 0xFF},
        {D3DFMT_A8, 0xFF, 0x80},
        {D3DFMT_L8, 0x36, 0xFF},
        {D3DFMT_A8L8, 0xFF36, 0x80FF},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device.CreateTexture(2, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        IDirect3DSurface8* surface = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        // Source pitch 8 holds the two DWORDs of one row; with D3DX_FILTER_NONE each source texel
        // lands on the matching destination texel.
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 8,
                                            nullptr, &whole, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        EXPECT_EQ(rawTexel(device, texture, 0, 0), c.red) << "format " << c.format;
        EXPECT_EQ(rawTexel(device, texture, 1, 0), c.white) << "format " << c.format;
        surface->Release();
        texture->Release();
    }
}

TEST(D3DXTextureFromFile, UnsupportedFormatsBecomeTheClosestTextureFormat) {
    RecordingDevice device;
    const auto jpeg = testsupport::SolidJpeg(8, 8, 255, 0, 0);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(load(device, jpeg, 8, 8, 1, D3DFMT_R8G8B8, D3DX_FILTER_NONE, 0, &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    // R8G8B8 is replaced by X8R8G8B8, which has the same colour channels, and pure red must
    // survive the swap.
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_NEAR(texel(device, texture, 4, 4).r, 1.0f, 2 / 255.0f);
    texture->Release();
}

TEST(D3DXTextureFromFile, GreyImagesAndDefaultSizes) {
    RecordingDevice device;
    // One channel per pixel gives a greyscale JPEG, which the info reports as L8.
    std::vector<uint8_t> grey(5 * 3, 77);
    const auto jpeg = testsupport::EncodeJpeg(grey, 5, 3, 1);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(jpeg.data(), UINT(jpeg.size()), &info), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_L8);
    EXPECT_EQ(info.Width, 5u);

    IDirect3DTexture8* texture = nullptr;
    // A D3DX_DEFAULT width and a 0 height both take the image size, 5x3, then round it up to 8x4;
    // D3DFMT_UNKNOWN keeps the file's L8.
    ASSERT_EQ(load(device, jpeg, D3DX_DEFAULT, 0, 1, D3DFMT_UNKNOWN, D3DX_DEFAULT, 0, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u); // rounded up to powers of two
    EXPECT_EQ(desc.Height, 4u);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    // The far corner (7, 3) still holds the grey, so the 5x3 image was stretched over the whole
    // larger texture.
    EXPECT_NEAR(texel(device, texture, 7, 3).r, 77 / 255.0f, 2 / 255.0f);
    texture->Release();

    // The plain form: sizes, a full mip chain, the managed pool.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(&device, jpeg.data(), UINT(jpeg.size()), &texture),
              D3D_OK);
    // 8x4, 4x2, 2x1, 1x1: the full chain ends when both sides reach 1, four levels.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    texture->Release();
}

TEST(D3DXTextureFromFile, ColourKeyMakesMatchingPixelsTransparentBlack) {
    RecordingDevice device;
    const auto black = testsupport::SolidJpeg(8, 8, 0, 0, 0);
    IDirect3DTexture8* texture = nullptr;
    // The black image matches the key 0xFF000000, so every texel becomes 0, alpha included.
    ASSERT_EQ(load(device, black, 8, 8, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, 0xFF000000, &texture),
              D3D_OK);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            EXPECT_EQ(rawTexel(device, texture, x, y), 0u);
    texture->Release();

    // A key one step off black matches nothing here, so keying needs an exact match.
    ASSERT_EQ(load(device, black, 8, 8, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, 0xFF010101, &texture),
              D3D_OK);
    EXPECT_EQ(rawTexel(device, texture, 2, 2), 0xFF000000u);
    texture->Release();
    ASSERT_EQ(load(device, black, 8, 8, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, 0, &texture), D3D_OK);
    EXPECT_EQ(rawTexel(device, texture, 2, 2), 0xFF000000u); // key 0: nothing keyed
    texture->Release();
}

TEST(D3DXTextureFromFile, MipLevelsAverageTheLevelAbove) {
    RecordingDevice device;
    const auto jpeg = halvesJpeg(8, 8);
    IDirect3DTexture8* texture = nullptr;
    // Levels 0 asks for the full chain 8, 4, 2, 1; FILTER_NONE governs only the image, while the
    // mip levels use the default mip filter that load passes.
    ASSERT_EQ(load(device, jpeg, 8, 8, 0, D3DFMT_X8R8G8B8, D3DX_FILTER_NONE, 0, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    EXPECT_LT(texel(device, texture, 0, 0, 2).r, 0.1f);          // 2x2: left black
    EXPECT_GT(texel(device, texture, 1, 0, 2).r, 0.9f);          // right white
    // At 2x2 each texel still lies wholly in one half, but the 1x1 level averages black and white;
    // 0.03 allows for the lossy JPEG edge.
    EXPECT_NEAR(texel(device, texture, 0, 0, 3).r, 0.5f, 0.03f); // 1x1: the mean
    texture->Release();
}

TEST(D3DXTextureFromFile, DefaultPoolTexturesAreFilledThroughSystemMemory) {
    RecordingDevice device;
    const auto jpeg = testsupport::SolidJpeg(4, 4, 0, 255, 0);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(load(device, jpeg, 4, 4, 1, D3DFMT_X8R8G8B8, D3DX_FILTER_NONE, 0, &texture, nullptr,
                   D3DPOOL_DEFAULT),
              D3D_OK);
    // The data goes first into a SYSTEMMEM texture of the same size and format, then reaches the
    // default-pool texture through exactly one UpdateTexture call.
    EXPECT_EQ(device.countCalls("CreateTexture(4, 4, 1, 0, X8R8G8B8, SYSTEMMEM)"), 1u);
    EXPECT_EQ(device.countCalls("UpdateTexture("), 1u);
    EXPECT_NEAR(texel(device, texture, 1, 1).g, 1.0f, 2 / 255.0f);
    EXPECT_NEAR(texel(device, texture, 1, 1).r, 0.0f, 2 / 255.0f);
    texture->Release();
    // No live objects means the system-memory texture was released after the copy.
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXTextureFromFile, DamagedDataIsRejectedWithoutHarm) {
    RecordingDevice device;
    const auto jpeg = halvesJpeg(32, 32);
    IDirect3DTexture8* texture = nullptr;
    // Clears texture before each try and releases whatever a successful load made, so repeated
    // tries leak nothing.
    const auto tryLoad = [&](const std::vector<uint8_t>& bytes) {
        texture = nullptr;
        const HRESULT hr = load(device, bytes, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_X8R8G8B8,
                                D3DX_DEFAULT, 0, &texture);
        if (texture)
            texture->Release();
        return hr;
    };
    EXPECT_EQ(tryLoad({'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}), D3DXERR_INVALIDDATA);
    // A valid JPEG start marker followed by bytes that form no usable segment.
    EXPECT_EQ(tryLoad({0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37}), D3DXERR_INVALIDDATA);
    EXPECT_EQ(tryLoad(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)),
              D3DXERR_INVALIDDATA); // ends early
    // After three refusals the out pointer is still null, so a failed load hands back no texture.
    EXPECT_EQ(texture, nullptr);
    // Cut inside the scan but properly ended: libjpeg fills the rest with grey
    // and only warns, which must not pass as an image.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + jpeg.size() * 3 / 4);
    // 0xFF 0xD9 is the JPEG end-of-image marker, so the stream ends properly though its scan data
    // is incomplete.
    cut.insert(cut.end(), {0xFF, 0xD9});
    EXPECT_EQ(tryLoad(cut), D3DXERR_INVALIDDATA);

    // Damage at every 13th byte either decodes or is refused, never crashes.
    for (size_t at = 2; at < jpeg.size(); at += 13) {
        std::vector<uint8_t> damaged = jpeg;
        damaged[at] ^= 0x5A;
        const HRESULT hr = tryLoad(damaged);
        EXPECT_TRUE(hr == D3D_OK || hr == D3DXERR_INVALIDDATA) << "byte " << at;
    }
    // A data size of 0 is refused as an invalid call, not as bad data.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(&device, jpeg.data(), 0, 0, 0, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3DERR_INVALIDCALL);
    // Checked last, this covers every refused, damaged and successful load above.
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(D3DXCheckTextureRequirements, FitsRequestsToTheDevice) {
    RecordingDevice device;
    UINT w = 100, h = 60, levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    ASSERT_EQ(D3DXCheckTextureRequirements(&device, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED),
              D3D_OK);
    // Levels 0 asks for a full chain from the longer side, 100, 50, 25, 12, 6, 3, 1, seven levels;
    // the unknown format becomes A8R8G8B8.
    EXPECT_EQ(w, 100u); // the full-caps device takes any size
    EXPECT_EQ(levels, 7u);
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);

    device.useReducedCaps();
    w = 100, h = 60, levels = 20;
    ASSERT_EQ(D3DXCheckTextureRequirements(&device, &w, &h, &levels, 0, nullptr, D3DPOOL_MANAGED),
              D3D_OK);
    // The reduced caps need powers of two, so 100x60 rounds up to 128x64, and the 20 levels asked
    // are cut to the eight a 128-wide chain has.
    EXPECT_EQ(w, 128u);
    EXPECT_EQ(h, 64u);
    EXPECT_EQ(levels, 8u);
    w = 0, h = D3DX_DEFAULT;
    D3DXCheckTextureRequirements(&device, &w, &h, nullptr, 0, nullptr, D3DPOOL_MANAGED);
    // 0 and D3DX_DEFAULT both leave the size unset, and each side becomes 256.
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 256u);

    device.config().caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    device.config().caps.MaxTextureWidth = device.config().caps.MaxTextureHeight = 512;
    w = 2048, h = 16;
    D3DXCheckTextureRequirements(&device, &w, &h, nullptr, 0, nullptr, D3DPOOL_MANAGED);
    // Held to the 512 maximum and made square, the 2048x16 request becomes 512x512.
    EXPECT_EQ(w, 512u);
    EXPECT_EQ(h, 512u);
    device.config().caps.TextureCaps &= ~D3DPTEXTURECAPS_SQUAREONLY;
    device.config().caps.MaxTextureAspectRatio = 8;
    w = 512, h = 16;
    D3DXCheckTextureRequirements(&device, &w, &h, nullptr, 0, nullptr, D3DPOOL_MANAGED);
    // With an aspect ratio of at most 8, the 16-high side grows to 512 / 8 = 64.
    EXPECT_EQ(h, 64u);
}

TEST(D3DXCheckTextureRequirements, UnsupportedFormatsBecomeTheClosestSupported) {
    RecordingDevice device;
    auto& formats = device.config().textureFormats;
    formats = {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A8R8G8B8};
    const auto fitted = [&](D3DFORMAT wanted, DWORD usage = 0) {
        D3DXCheckTextureRequirements(&device, nullptr, nullptr, nullptr, usage, &wanted,
                                     D3DPOOL_MANAGED);
        return wanted;
    };
    EXPECT_EQ(fitted(D3DFMT_A4R4G4B4), D3DFMT_A4R4G4B4);
    // X8R8G8B8 is missing from the list; A8R8G8B8 has the same colour bits.
    EXPECT_EQ(fitted(D3DFMT_X8R8G8B8), D3DFMT_A8R8G8B8);
    // X1R5G5B5 has no alpha to keep, and R5G6B5 is chosen over A1R5G5B5.
    EXPECT_EQ(fitted(D3DFMT_X1R5G5B5), D3DFMT_R5G6B5);
    formats.pop_back();
    EXPECT_EQ(fitted(D3DFMT_A8R8G8B8), D3DFMT_A4R4G4B4); // keeps an alpha channel
    EXPECT_EQ(fitted(D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET), D3DFMT_R5G6B5);
    formats.clear();
    D3DFORMAT none = D3DFMT_A8R8G8B8;
    // With no texture format left, the call fails with D3DERR_NOTAVAILABLE.
    EXPECT_EQ(
        D3DXCheckTextureRequirements(&device, nullptr, nullptr, nullptr, 0, &none, D3DPOOL_MANAGED),
        D3DERR_NOTAVAILABLE);
}

TEST(D3DXCreateTexture, MakesAnEmptyTextureTheDeviceAccepts) {
    RecordingDevice device;
    device.useReducedCaps();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(&device, 300, 200, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    // Reduced caps round 300x200 up to the next powers of two, 512x256, and the usage passes
    // through unchanged.
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    texture->Release();
    // A forced CreateTexture failure must come back as the same HRESULT, with the out pointer left
    // null.
    device.failCall("CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(D3DXCreateTexture(&device, 64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
}

TEST(D3DXLoadSurfaceFromMemory, ConvertsIntoAPartOfASurface) {
    RecordingDevice device(paddedConfig());
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    const DWORD source[4] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF};
    const RECT from{0, 0, 2, 2}, to{1, 1, 3, 3};
    // The 2x2 block at source (0, 0) goes to destination (1, 1)..(2, 2) at 4 bits a channel:
    // 0x8000FF00 becomes 0x80F0 and 0x000000FF becomes 0x000F.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, &to, source, D3DFMT_A8R8G8B8, 8, nullptr,
                                        &from, D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(rawTexel(device, texture, 1, 1), 0xFF00u);
    EXPECT_EQ(rawTexel(device, texture, 2, 1), 0x80F0u);
    EXPECT_EQ(rawTexel(device, texture, 1, 2), 0x000Fu);
    EXPECT_EQ(rawTexel(device, texture, 2, 2), 0xFFFFu);
    EXPECT_EQ(rawTexel(device, texture, 0, 0), 0u); // outside the rectangle: untouched
    // With no source rectangle given, the call returns D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 8,
                                        nullptr, nullptr, D3DX_DEFAULT, 0),
              D3DERR_INVALIDCALL);
    surface->Release();
    texture->Release();
}

TEST(D3DXFilterTexture, FillsEveryFaceOfACubeMap) {
    RecordingDevice device;
    IDirect3DCubeTexture8* cube = nullptr;
    // Levels 0 on a 4-wide cube gives three levels, 4, 2, 1.
    ASSERT_EQ(device.CreateCubeTexture(4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    ASSERT_EQ(cube->GetLevelCount(), 3u);
    for (int f = 0; f < 6; ++f) {
        D3DLOCKED_RECT locked;
        cube->LockRect(D3DCUBEMAP_FACES(f), 0, &locked, nullptr, 0);
        // A checkerboard of white and a per-face colour with red f * 40, so each face's 1x1 level
        // has its own expected mean.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                static_cast<DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x] =
                    (x + y) % 2 ? 0xFFFFFFFF : DWORD(0xFF000000 | (f * 40) << 16);
        cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
    }
    // Source level 0 and the default filter rebuild levels 1 and 2 of all six faces from the top
    // level.
    ASSERT_EQ(D3DXFilterTexture(cube, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    for (int f = 0; f < 6; ++f) {
        const testsupport::SurfaceView last = device.textureData(cube, 2, D3DCUBEMAP_FACES(f));
        const DWORD mean = d3dx::ReadRaw(last.bits, 4);
        // Blue averages 0xFF and 0 to about 128; red averages 255 and f * 40, so face 5 gives (255
        // + 200) / 2 = 227.
        EXPECT_NEAR(int(mean & 0xFF), 128, 1) << "face " << f;
        EXPECT_NEAR(int((mean >> 16) & 0xFF), (255 + f * 40) / 2, 1) << "face " << f;
    }
    // No filter leaves the levels as they are.
    IDirect3DTexture8* texture = nullptr;
    device.CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    // D3DX_FILTER_NONE succeeds but writes nothing, so level 0 keeps the zero it was created with.
    EXPECT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_NONE), D3D_OK);
    EXPECT_EQ(rawTexel(device, texture, 0, 0), 0u);
    // Source level 2 does not exist in this two-level texture, so the call is invalid.
    EXPECT_EQ(D3DXFilterTexture(texture, nullptr, 2, D3DX_FILTER_BOX), D3DERR_INVALIDCALL);
    texture->Release();
    cube->Release();
}

TEST(D3DXFilterTexture, BoxStepsOfThinTexturesAverageThePairsAlongTheLongSide) {
    RecordingDevice device;
    const DWORD texels[4] = {0x10203040, 0x30405060, 0x80808080, 0x00000000};
    // Runs once as a 4x1 texture and once as 1x4, so both axes are checked.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device.CreateTexture(wide ? 4 : 1, wide ? 1 : 4, 0, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // Texels step by four bytes along a row, or by the pitch down a column.
        for (int i = 0; i < 4; ++i)
            *reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                      (wide ? i * 4 : i * locked.Pitch)) = texels[i];
        texture->UnlockRect(0);
        ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
        const testsupport::SurfaceView half = device.textureData(texture, 1);
        const int step = wide ? 4 : half.pitch;
        // Each byte is the mean of its pair: 0x10203040 and 0x30405060 give 0x20304050, and
        // 0x80808080 and 0 give 0x40404040; the 1-texel level then averages those to 0x30384048.
        // With one side of 1, the box takes two texels, not four.
        EXPECT_EQ(d3dx::ReadRaw(half.bits, 4), 0x20304050u);
        EXPECT_EQ(d3dx::ReadRaw(half.bits + step, 4), 0x40404040u);
        EXPECT_EQ(d3dx::ReadRaw(device.textureData(texture, 2).bits, 4), 0x30384048u);
        texture->Release();
    }
}
