/*
 * Builds the D3DCAPS8 record the device reports. It starts from a zeroed record and fills in fixed
 * feature sets, then takes texture size and anisotropy from the adapter. The reduced flag, which
 * an environment variable can request, removes hardware transform, cube maps, border addressing
 * and most texture operations. Fields never set stay zero.
 */
#include "Caps.h"

#include "AdapterInfo.h"

#include <cstdlib>
#include <cstring>

namespace d3d8gl {
namespace {

// Maps a texture operation to its TextureOpCaps bit. D3DTOP_DISABLE (1) gives bit 0, and
// D3DTOP_MODULATE (4) gives 1 << 3 = 8. CapsValidation's Supported test uses the same layout.
constexpr DWORD Op(D3DTEXTUREOP op) {
    return 1u << (op - 1);
}

// Leaves out premodulate and the bump-map operations, so stage validation rejects them as
// unsupported colour operations.
constexpr DWORD kFullTextureOps =
    Op(D3DTOP_DISABLE) | Op(D3DTOP_SELECTARG1) | Op(D3DTOP_SELECTARG2) | Op(D3DTOP_MODULATE) |
    Op(D3DTOP_MODULATE2X) | Op(D3DTOP_MODULATE4X) | Op(D3DTOP_ADD) | Op(D3DTOP_ADDSIGNED) |
    Op(D3DTOP_ADDSIGNED2X) | Op(D3DTOP_SUBTRACT) | Op(D3DTOP_ADDSMOOTH) |
    Op(D3DTOP_BLENDDIFFUSEALPHA) | Op(D3DTOP_BLENDTEXTUREALPHA) | Op(D3DTOP_BLENDFACTORALPHA) |
    Op(D3DTOP_BLENDTEXTUREALPHAPM) | Op(D3DTOP_BLENDCURRENTALPHA) |
    Op(D3DTOP_MODULATEALPHA_ADDCOLOR) | Op(D3DTOP_MODULATECOLOR_ADDALPHA) |
    Op(D3DTOP_MODULATEINVALPHA_ADDCOLOR) | Op(D3DTOP_MODULATEINVCOLOR_ADDALPHA) |
    Op(D3DTOP_DOTPRODUCT3) | Op(D3DTOP_MULTIPLYADD) | Op(D3DTOP_LERP);

// A two-texture card of the late 1990s: no dot products, no three-argument
// operations, no signed 2x add or smooth add.
constexpr DWORD kReducedTextureOps =
    Op(D3DTOP_DISABLE) | Op(D3DTOP_SELECTARG1) | Op(D3DTOP_SELECTARG2) | Op(D3DTOP_MODULATE) |
    Op(D3DTOP_MODULATE2X) | Op(D3DTOP_MODULATE4X) | Op(D3DTOP_ADD) | Op(D3DTOP_ADDSIGNED) |
    Op(D3DTOP_BLENDDIFFUSEALPHA) | Op(D3DTOP_BLENDTEXTUREALPHA) | Op(D3DTOP_BLENDFACTORALPHA) |
    Op(D3DTOP_BLENDCURRENTALPHA);

constexpr DWORD kAllBlends = 0x1FFF; // D3DPBLENDCAPS_ZERO .. BOTHINVSRCALPHA
constexpr DWORD kAllCompares = 0xFF; // D3DPCMPCAPS_NEVER .. ALWAYS

} // namespace

bool ReducedCapsRequested() {
    const char* value = std::getenv("VELMORA_REDUCED_CAPS");
    // Only the exact string "1" counts; an unset variable or any other value leaves the full caps.
    return value && std::strcmp(value, "1") == 0;
}

D3DCAPS8 MakeDeviceCaps(const AdapterInfo& adapter, bool reduced) {
    // Value-initialised, so every field not assigned below, such as StencilCaps, reports zero.
    D3DCAPS8 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.AdapterOrdinal = 0;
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
    if (!reduced) {
        c.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    }
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                          D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                          D3DPMISCCAPS_CLIPTLVERTS;
    if (!reduced) {
        // TSSARGTEMP is what stage validation requires before it accepts D3DTA_TEMP as an argument
        // or result.
        c.PrimitiveMiscCaps |= D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP;
    }
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                   D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                   D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_COLORPERSPECTIVE;
    // Needs both full caps and adapter support above 1. An adapter reporting 1 gets no anisotropy
    // caps, and MaxAnisotropy stays 1.
    const bool anisotropic = !reduced && adapter.maxAnisotropy > 1;
    if (anisotropic) {
        c.RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
    }
    c.ZCmpCaps = kAllCompares;
    c.AlphaCmpCaps = kAllCompares;
    c.SrcBlendCaps = kAllBlends;
    c.DestBlendCaps = kAllBlends;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    if (!reduced) {
        c.TextureCaps |=
            D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    } else {
        // The reduced card also demands power-of-two texture sizes.
        c.TextureCaps |= D3DPTEXTURECAPS_POW2;
    }
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                          D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    if (anisotropic) {
        c.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    }
    // Reduced caps report no cube filtering, in keeping with their lack of cube maps.
    c.CubeTextureFilterCaps = reduced ? 0 : c.TextureFilterCaps;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;
    if (!reduced) {
        c.TextureAddressCaps |= D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_MIRRORONCE;
    }
    c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND |
                 D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    // The reduced card is capped at 2048 texels. The aspect ratio equals the edge, so any shape
    // within the size limit is allowed.
    c.MaxTextureWidth = c.MaxTextureHeight = reduced ? 2048 : adapter.maxTextureSize;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = c.MaxTextureWidth;
    c.MaxAnisotropy = anisotropic ? adapter.maxAnisotropy : 1;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = -8192.0f;
    c.GuardBandTop = -8192.0f;
    c.GuardBandRight = 8192.0f;
    c.GuardBandBottom = 8192.0f;
    c.FVFCaps = 8 | D3DFVFCAPS_DONOTSTRIPELEMENTS;
    c.TextureOpCaps = reduced ? kReducedTextureOps : kFullTextureOps;
    // These two limits are what stage validation checks against: the stage index and the count of
    // stages that sample.
    c.MaxTextureBlendStages = reduced ? 2 : 8;
    c.MaxSimultaneousTextures = reduced ? 2 : 8;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                             D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = 8;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFF;
    // A single vertex stream, with at most 256 bytes per vertex.
    c.MaxStreams = 1;
    c.MaxStreamStride = 256;
    // Version 0.0 advertises no programmable vertex or pixel shaders, only the fixed-function
    // pipeline.
    c.VertexShaderVersion = D3DVS_VERSION(0, 0);
    c.PixelShaderVersion = D3DPS_VERSION(0, 0);
    return c;
}

} // namespace d3d8gl
