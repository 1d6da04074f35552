// Fitting a texture request to the device: sizes, mip count and format.
#include <d3dx8.h>

#include <algorithm>
#include <climits>

#include "platform/d3dx8/tex/PixelFormat.h"

namespace {

// Smallest power of two at or above v, capped at 2^31: 100 gives 128, and 0 gives 1.
UINT nextPowerOfTwo(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Counts levels until the longer side reaches 1. For 256x64: 256, 128, ..., 2, 1 gives 9 levels.
UINT fullChain(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Asks the device's Direct3D object whether a format can be a texture with
// this usage; devices that do not say are taken to support it.
class FormatProbe {
public:
    // All three queries must succeed. Otherwise d3d_ is left null, and supported then answers true
    // for every format.
    explicit FormatProbe(IDirect3DDevice8* device) {
        D3DDEVICE_CREATION_PARAMETERS params;
        D3DDISPLAYMODE mode;
        if (SUCCEEDED(device->GetDirect3D(&d3d_)) &&
            SUCCEEDED(device->GetCreationParameters(&params)) &&
            SUCCEEDED(device->GetDisplayMode(&mode))) {
            adapter_ = params.AdapterOrdinal;
            type_ = params.DeviceType;
            adapterFormat_ = mode.Format;
        } else if (d3d_) {
            d3d_->Release();
            d3d_ = nullptr;
        }
    }
    // Releases the reference GetDirect3D added; copying is deleted so it is released once.
    ~FormatProbe() {
        if (d3d_)
            d3d_->Release();
    }
    FormatProbe(const FormatProbe&) = delete;
    FormatProbe& operator=(const FormatProbe&) = delete;

    bool supported(D3DFORMAT format, DWORD usage) const {
        // Support is checked against the adapter's current display-mode format.
        return !d3d_ || SUCCEEDED(d3d_->CheckDeviceFormat(adapter_, type_, adapterFormat_, usage,
                                                          D3DRTYPE_TEXTURE, format));
    }

private:
    IDirect3D8* d3d_ = nullptr;
    UINT adapter_ = 0;
    D3DDEVTYPE type_ = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat_ = D3DFMT_UNKNOWN;
};

// which is 0 for alpha, then red, green, blue. Luminance layouts report their grey bits for all
// three colour channels, so they compare with RGB layouts.
int bits(const d3dx::PixelLayout& l, int which) {
    switch (which) {
    case 0:
        return l.a.bits;
    case 1:
        return l.r.bits;
    case 2:
        return l.luminance ? l.r.bits : l.g.bits;
    default:
        return l.luminance ? l.r.bits : l.b.bits;
    }
}

// Lower is closer: a lost alpha channel weighs most, then lost precision
// (spread evenly over the channels rather than all taken from one), then
// wasted bits.
int distance(const d3dx::PixelLayout& want, const d3dx::PixelLayout& have) {
    // Example: wanting 8,8,8,8 bits against a layout with 0,5,6,5 scores 100000 for the lost
    // alpha, plus 800 + 300 + 200 + 300 for the lost bits, plus 50 * 8 for the worst loss, giving
    // 102000.
    int score = 0;
    if (want.a.present() && !have.a.present())
        score += 100000;
    if (want.luminance != have.luminance)
        score += 10;
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
        const int lost = bits(want, c) - bits(have, c);
        // Each lost bit costs 100 and each extra bit costs 1.
        score += lost > 0 ? 100 * lost : -lost;
        worst = std::max(worst, lost);
    }
    return score + 50 * worst;
}

D3DFORMAT closestSupported(const FormatProbe& probe, D3DFORMAT wanted, DWORD usage) {
    // A supported request is kept as is, even when FindLayout does not know the format.
    if (probe.supported(wanted, usage))
        return wanted;
    const d3dx::PixelLayout* want = d3dx::FindLayout(wanted);
    // A format without a layout is matched as if A8R8G8B8 had been asked for.
    if (!want)
        want = d3dx::FindLayout(D3DFMT_A8R8G8B8);
    UINT count;
    const d3dx::PixelLayout* layouts = d3dx::AllLayouts(&count);
    D3DFORMAT best = D3DFMT_UNKNOWN;
    int bestScore = INT_MAX;
    for (UINT i = 0; i < count; ++i) {
        const int score = distance(*want, layouts[i]);
        // The device is asked only about candidates that would improve the score. The strict <
        // keeps the earliest of equal scores.
        if (score < bestScore && probe.supported(layouts[i].format, usage)) {
            bestScore = score;
            best = layouts[i].format;
        }
    }
    // D3DFMT_UNKNOWN when no listed layout is supported.
    return best;
}

} // namespace

HRESULT WINAPI D3DXCheckTextureRequirements(IDirect3DDevice8* pDevice, UINT* pWidth, UINT* pHeight,
                                            UINT* pNumMipLevels, DWORD Usage, D3DFORMAT* pFormat,
                                            D3DPOOL /*Pool*/) {
    if (!pDevice)
        return D3DERR_INVALIDCALL;
    D3DCAPS8 caps;
    if (FAILED(pDevice->GetDeviceCaps(&caps)))
        return D3DERR_INVALIDCALL;

    // A null pointer, 0 or D3DX_DEFAULT means 256.
    UINT width = pWidth ? *pWidth : 256, height = pHeight ? *pHeight : 256;
    if (width == 0 || width == D3DX_DEFAULT)
        width = 256;
    if (height == 0 || height == D3DX_DEFAULT)
        height = 256;
    // Sizes are rounded up to powers of two before the maximum caps are applied.
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        width = nextPowerOfTwo(width);
        height = nextPowerOfTwo(height);
    }
    if (caps.MaxTextureWidth)
        width = std::min<UINT>(width, caps.MaxTextureWidth);
    if (caps.MaxTextureHeight)
        height = std::min<UINT>(height, caps.MaxTextureHeight);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        width = height = std::max(width, height);
    // The short side is grown to meet the ratio. 1024x16 with ratio 8 has 1024 / 16 = 64 > 8, so
    // height becomes (1024 + 7) / 8 = 128.
    if (caps.MaxTextureAspectRatio) {
        const UINT ratio = caps.MaxTextureAspectRatio;
        if (width / height > ratio)
            height = (width + ratio - 1) / ratio;
        if (height / width > ratio)
            width = (height + ratio - 1) / ratio;
    }
    if (pWidth)
        *pWidth = width;
    if (pHeight)
        *pHeight = height;

    if (pNumMipLevels) {
        // Without mipmap support the chain is a single level.
        const UINT chain =
            (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) ? fullChain(width, height) : 1;
        UINT levels = *pNumMipLevels;
        // 0, D3DX_DEFAULT or more levels than the chain holds all give the full chain.
        if (levels == 0 || levels == D3DX_DEFAULT || levels > chain)
            levels = chain;
        *pNumMipLevels = levels;
    }

    if (pFormat) {
        D3DFORMAT wanted = *pFormat;
        if (wanted == D3DFMT_UNKNOWN || DWORD(wanted) == D3DX_DEFAULT)
            wanted = D3DFMT_A8R8G8B8;
        // The probe is built only when a format is requested.
        const FormatProbe probe(pDevice);
        const D3DFORMAT chosen = closestSupported(probe, wanted, Usage);
        // The sizes and mip count have already been written out; only *pFormat is left untouched.
        if (chosen == D3DFMT_UNKNOWN)
            return D3DERR_NOTAVAILABLE;
        *pFormat = chosen;
    }
    return S_OK;
}

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice8* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                 IDirect3DTexture8** ppTexture) {
    if (!pDevice || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    // The requested values are overwritten with ones the device accepts before the texture is
    // created.
    const HRESULT hr =
        D3DXCheckTextureRequirements(pDevice, &Width, &Height, &MipLevels, Usage, &Format, Pool);
    if (FAILED(hr))
        return hr;
    return pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture);
}
