/*
 * Builds two fixed capability sets and device configurations for tests, a full one and a reduced
 * one. makeCaps fills a zeroed D3DCAPS8 with the features both share. The reduced branch then adds
 * the power-of-two texture limit and cuts texture operations and stages, while the full branch
 * adds hardware transform, anisotropy, cube maps, larger textures and more stages. makeConfig
 * wraps those caps with an identifier, display modes and the lists of texture, render-target and
 * depth formats, and the public functions only choose the variant.
 */
#include "tests/support/DeviceConfig.h"

#include <cstring>

namespace testsupport {

namespace {

// Maps a texture operation to its capability bit, bit n-1 for operation n: D3DTOP_DISABLE, value
// 1, gives 1 << 0 = 1, and D3DTOP_MODULATE, value 4, gives 1 << 3 = 8.
constexpr DWORD op(D3DTEXTUREOP o) {
    return 1u << (o - 1);
}

constexpr DWORD kFullTextureOps =
    op(D3DTOP_DISABLE) | op(D3DTOP_SELECTARG1) | op(D3DTOP_SELECTARG2) | op(D3DTOP_MODULATE) |
    op(D3DTOP_MODULATE2X) | op(D3DTOP_MODULATE4X) | op(D3DTOP_ADD) | op(D3DTOP_ADDSIGNED) |
    op(D3DTOP_ADDSIGNED2X) | op(D3DTOP_SUBTRACT) | op(D3DTOP_ADDSMOOTH) |
    op(D3DTOP_BLENDDIFFUSEALPHA) | op(D3DTOP_BLENDTEXTUREALPHA) | op(D3DTOP_BLENDFACTORALPHA) |
    op(D3DTOP_BLENDTEXTUREALPHAPM) | op(D3DTOP_BLENDCURRENTALPHA) |
    op(D3DTOP_MODULATEALPHA_ADDCOLOR) | op(D3DTOP_MODULATECOLOR_ADDALPHA) |
    op(D3DTOP_MODULATEINVALPHA_ADDCOLOR) | op(D3DTOP_MODULATEINVCOLOR_ADDALPHA) |
    op(D3DTOP_DOTPRODUCT3) | op(D3DTOP_MULTIPLYADD) | op(D3DTOP_LERP);

// Compared with the full set, drops ADDSIGNED2X, SUBTRACT, ADDSMOOTH, BLENDTEXTUREALPHAPM, the
// four modulate-and-add operations, DOTPRODUCT3, MULTIPLYADD and LERP, keeping 12 of the 23.
constexpr DWORD kReducedTextureOps =
    op(D3DTOP_DISABLE) | op(D3DTOP_SELECTARG1) | op(D3DTOP_SELECTARG2) | op(D3DTOP_MODULATE) |
    op(D3DTOP_MODULATE2X) | op(D3DTOP_MODULATE4X) | op(D3DTOP_ADD) | op(D3DTOP_ADDSIGNED) |
    op(D3DTOP_BLENDDIFFUSEALPHA) | op(D3DTOP_BLENDTEXTUREALPHA) | op(D3DTOP_BLENDFACTORALPHA) |
    op(D3DTOP_BLENDCURRENTALPHA);

D3DCAPS8 makeCaps(bool reduced) {
    // Value-initialised, so every field not set below stays zero, such as CubeTextureFilterCaps in
    // the reduced variant.
    D3DCAPS8 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_CANMANAGERESOURCE |
              D3DCAPS2_DYNAMICTEXTURES;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY |
                D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWRASTERIZATION;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                          D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                          D3DPMISCCAPS_CLIPTLVERTS;
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                   D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                   D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_COLORPERSPECTIVE;
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x1FFF;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                          D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;
    c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND |
                 D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    c.MaxTextureWidth = c.MaxTextureHeight = 2048;
    c.MaxTextureRepeat = 8192;
    // Takes the width assigned just above, 2048; the full branch later raises all three to 4096.
    c.MaxTextureAspectRatio = c.MaxTextureWidth;
    c.MaxAnisotropy = 1;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -8192.0f;
    c.GuardBandRight = c.GuardBandBottom = 8192.0f;
    c.FVFCaps = 8 | D3DFVFCAPS_DONOTSTRIPELEMENTS;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                             D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = 8;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFF;
    c.MaxStreams = 1;
    c.MaxStreamStride = 256;
    c.VertexShaderVersion = D3DVS_VERSION(0, 0);
    c.PixelShaderVersion = D3DPS_VERSION(0, 0);
    if (reduced) {
        c.TextureCaps |= D3DPTEXTURECAPS_POW2;
        c.TextureOpCaps = kReducedTextureOps;
        c.MaxTextureBlendStages = c.MaxSimultaneousTextures = 2;
    } else {
        c.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
        c.PrimitiveMiscCaps |= D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP;
        c.RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
        c.TextureCaps |=
            D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
        c.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
        // Copied after the anisotropic bits are added, so cube textures get the same filters,
        // anisotropy included; moving this line up would drop those bits.
        c.CubeTextureFilterCaps = c.TextureFilterCaps;
        c.TextureAddressCaps |= D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_MIRRORONCE;
        // Overrides the 2048 set for both variants, aspect ratio included.
        c.MaxTextureWidth = c.MaxTextureHeight = c.MaxTextureAspectRatio = 4096;
        c.MaxAnisotropy = 16;
        c.TextureOpCaps = kFullTextureOps;
        c.MaxTextureBlendStages = c.MaxSimultaneousTextures = 8;
    }
    return c;
}

DeviceConfig makeConfig(bool reduced) {
    DeviceConfig config;
    config.caps = makeCaps(reduced);
    // Only the description differs between the variants; the driver text and both IDs are shared.
    std::strcpy(config.identifier.Driver, "recording");
    std::strcpy(config.identifier.Description,
                reduced ? "Recording device (reduced caps)" : "Recording device");
    config.identifier.VendorId = 0x10DE;
    config.identifier.DeviceId = 0x0001;
    // Two formats times four sizes give eight modes in format-major order: all four X8R8G8B8 sizes
    // from 640x480 up, then the same sizes for R5G6B5, each with 60 as its third field.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (auto [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}})
            config.modes.push_back({w, h, 60, format});
    config.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                             D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2, D3DFMT_A8,
                             D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_L8,     D3DFMT_A8L8,
                             D3DFMT_A4L4};
    config.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                  D3DFMT_A4R4G4B4};
    config.depthFormats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8};
    return config;
}

} // namespace

// Each public function builds its value afresh and returns it by value, so callers can change what
// they get.
D3DCAPS8 FullCaps() {
    return makeCaps(false);
}
D3DCAPS8 ReducedCaps() {
    return makeCaps(true);
}
DeviceConfig DeviceConfig::Full() {
    return makeConfig(false);
}
DeviceConfig DeviceConfig::Reduced() {
    return makeConfig(true);
}

} // namespace testsupport
