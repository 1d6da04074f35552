// Pixel layouts, vertex sizes and the program keys, without a device.
#include "platform/d3d8/FixedFunctionKeys.h"
#include "platform/d3d8/Fvf.h"
#include "platform/d3d8/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d8gl;

// value's bytes are decoded to r, g, b, a; two-byte formats take value's low half, as on a
// little-endian host. Narrow fields are widened by repeating their top bits: R5G6B5 0x8410 gives r
// = 16 -> 128 | 4 = 132 and g = 32 -> 128 | 2 = 130. X formats decode alpha as 255.
TEST(PixelFormatTest, DecodesEachLayout) {
    struct Case {
        D3DFORMAT format;
        uint32_t value;
        uint8_t rgba[4];
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 0x80FF4020, {255, 64, 32, 128}},
        {D3DFMT_X8R8G8B8, 0x00FF4020, {255, 64, 32, 255}},
        {D3DFMT_R5G6B5, 0x07E0, {0, 255, 0, 255}},
        {D3DFMT_R5G6B5, 0x8410, {132, 130, 132, 255}},
        {D3DFMT_A1R5G5B5, 0x801F, {0, 0, 255, 255}},
        {D3DFMT_X1R5G5B5, 0x001F, {0, 0, 255, 255}},
        {D3DFMT_A4R4G4B4, 0x1234, {34, 51, 68, 17}},
        {D3DFMT_A8R3G3B2, 0x7F24, {36, 36, 0, 127}},
        {D3DFMT_A8, 0x40, {0, 0, 0, 64}},
        {D3DFMT_A8L8, 0x1080, {128, 128, 128, 16}},
        {D3DFMT_A4L4, 0x3F, {255, 255, 255, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        uint8_t rgba[4] = {};
        DecodePixels(c.format, reinterpret_cast<const uint8_t*>(&c.value), rgba, 1);
        EXPECT_EQ(std::memcmp(rgba, c.rgba, 4), 0)
            << int(rgba[0]) << " " << int(rgba[1]) << " " << int(rgba[2]) << " " << int(rgba[3]);
    }
}

TEST(PixelFormatTest, EncodingInvertsDecodingForEveryValue) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2,
                             D3DFMT_A8L8, D3DFMT_A8R8G8B8}) {
        SCOPED_TRACE(format);
        const UINT size = FindPixelFormat(format)->bytesPerPixel;
        // Two-byte formats are checked at all 65536 values. For four-byte formats the step of
        // 0x0101 times 0x10001 gives the 256 patterns with all bytes equal, such as 0x01010101.
        // Because back starts at zero, an encoder that wrote past the pixel's size would also
        // fail.
        for (uint32_t value = 0; value < 0x10000; value += (size == 4 ? 0x0101 : 1)) {
            const uint32_t packed = size == 4 ? value * 0x10001u : value;
            uint8_t rgba[4];
            DecodePixels(format, reinterpret_cast<const uint8_t*>(&packed), rgba, 1);
            uint32_t back = 0;
            EncodePixels(format, rgba, reinterpret_cast<uint8_t*>(&back), 1);
            // ASSERT stops at the first mismatch instead of reporting thousands of them.
            ASSERT_EQ(back, packed) << std::hex << packed;
        }
    }
    // Padding bits read as nothing and are written as ones.
    uint8_t rgba[4];
    // The top padding bit is 0 here. It decodes to alpha 255 and is written back as 1, giving
    // 0x801F.
    const uint32_t x1 = 0x001F;
    DecodePixels(D3DFMT_X1R5G5B5, reinterpret_cast<const uint8_t*>(&x1), rgba, 1);
    uint32_t back = 0;
    EncodePixels(D3DFMT_X1R5G5B5, rgba, reinterpret_cast<uint8_t*>(&back), 1);
    EXPECT_EQ(back, 0x801Fu);
}

TEST(PixelFormatTest, FormatsTheDeviceKnows) {
    // A format outside the table gives nullptr. R5G6B5 has a render-target internal format, L8 has
    // none, and R8G8B8 is not usable as a texture.
    EXPECT_EQ(FindPixelFormat(D3DFMT_DXT1), nullptr);
    EXPECT_EQ(FindPixelFormat(D3DFMT_R5G6B5)->bytesPerPixel, 2u);
    EXPECT_NE(FindPixelFormat(D3DFMT_R5G6B5)->renderTargetInternal, 0u);
    EXPECT_EQ(FindPixelFormat(D3DFMT_L8)->renderTargetInternal, 0u);
    EXPECT_FALSE(FindPixelFormat(D3DFMT_R8G8B8)->texture);
}

// Sizes add up per field: 0x112 = 12 + 12 + 8; 0x212 adds another 8; 450 = 12 + 4 + 4 + 8; 452 =
// 16 + 4 + 4 + 8. XYZB2 | PSIZE = 12 + 8 + 4, and texture sets of sizes 3 and 1 give 12 + 12 + 4.
TEST(FvfTest, StandardVertexSizes) {
    EXPECT_EQ(FvfVertexSize(0x112), 32u); // XYZ | NORMAL | TEX1
    EXPECT_EQ(FvfVertexSize(0x212), 40u); // XYZ | NORMAL | TEX2
    EXPECT_EQ(FvfVertexSize(450), 28u);   // XYZ | DIFFUSE | SPECULAR | TEX1
    EXPECT_EQ(FvfVertexSize(452), 32u);   // XYZRHW | DIFFUSE | SPECULAR | TEX1
    EXPECT_EQ(FvfVertexSize(D3DFVF_XYZB2 | D3DFVF_PSIZE), 24u);
    EXPECT_EQ(
        FvfVertexSize(D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1)),
        28u);
    EXPECT_EQ(FvfVertexSize(D3DFVF_NORMAL), 0u); // no position
    FvfLayout layout;
    ASSERT_TRUE(ParseFvf(452, layout));
    // In 452, the 16-byte XYZRHW position is followed by diffuse at 16, specular at 20 and texture
    // set 0 at 24.
    EXPECT_TRUE(layout.transformed);
    EXPECT_EQ(layout.diffuse, 16);
    EXPECT_EQ(layout.specular, 20);
    EXPECT_EQ(layout.texOffset[0], 24);
}

namespace {

// Stages 1 to 7 get a value-initialized TextureKind. ParseFvf's result is not checked here.
ProgramKey KeyFor(const AppState& state, DWORD fvf, TextureKind stage0 = TextureKind::Flat) {
    FvfLayout layout;
    ParseFvf(fvf, layout);
    TextureKind kinds[8] = {stage0};
    ProgramKey key;
    BuildProgramKey(state, layout, kinds, key);
    return key;
}

} // namespace

TEST(ProgramKeyTest, OnlyStateThatChangesTheShadersChangesTheKey) {
    AppState state;
    ResetAppState(state, true, 64, 64);
    const ProgramKey base = KeyFor(state, 0x112);
    // The same state built twice hashes the same, so the key is deterministic.
    EXPECT_EQ(ProgramKeyHash{}(base), ProgramKeyHash{}(KeyFor(state, 0x112)));

    AppState same = state;
    // None of these states changes the generated shaders: a uniform constant, a stage after the
    // chain's end, an argument MODULATE does not read, and a sampler state. So the key must stay
    // equal.
    same.renderStates[D3DRS_TEXTUREFACTOR] = 0x12345678;      // a constant
    same.stageStates[2][D3DTSS_COLOROP] = D3DTOP_ADD;         // after the chain's end
    same.stageStates[0][D3DTSS_COLORARG0] = D3DTA_TFACTOR;    // not read by MODULATE
    same.stageStates[0][D3DTSS_ADDRESSU] = D3DTADDRESS_CLAMP; // a sampler state
    EXPECT_TRUE(KeyFor(same, 0x112) == base);

    AppState other = state;
    // Each of these changes the shader code (stage operation, alpha test, vertex layout, texture
    // kind), so each must give a different key.
    other.stageStates[0][D3DTSS_COLOROP] = D3DTOP_ADD;
    EXPECT_FALSE(KeyFor(other, 0x112) == base);
    other = state;
    other.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
    other.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    EXPECT_FALSE(KeyFor(other, 0x112) == base);
    EXPECT_FALSE(KeyFor(state, 0x212) == base);
    EXPECT_FALSE(KeyFor(state, 0x112, TextureKind::Cube) == base);
}

TEST(ProgramKeyTest, LightsEnterTheKeyByTypeInIndexOrder) {
    AppState state;
    ResetAppState(state, true, 64, 64);
    // Only enabled lights enter, in index order: spot light 2, then directional light 5. The
    // disabled light 3 is left out, which gives a count of 2.
    state.lights[5] = LightSlot{DefaultLight(), true};
    D3DLIGHT8 spot = DefaultLight();
    spot.Type = D3DLIGHT_SPOT;
    state.lights[2] = LightSlot{spot, true};
    state.lights[3] = LightSlot{spot, false};
    const ProgramKey key = KeyFor(state, 0x112);
    EXPECT_EQ(key.vertex.lightCount, 2);
    EXPECT_EQ(key.vertex.lightTypes[0], D3DLIGHT_SPOT);
    EXPECT_EQ(key.vertex.lightTypes[1], D3DLIGHT_DIRECTIONAL);
    // Pre-transformed vertices are never lit.
    EXPECT_EQ(KeyFor(state, 452).vertex.lightCount, 0);
}
