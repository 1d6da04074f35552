// Textures from image files held in memory.
#include <d3dx8.h>

#include "platform/d3dx8/tex/JpegDecoder.h"

namespace {

// A size of 0 or D3DX_DEFAULT becomes the smallest power of two at or above the image size: 300
// becomes 512, and 0 becomes 1. The loop stops at 2^31, so the shift cannot overflow.
UINT defaultSize(UINT requested, UINT imageSize) {
    if (requested != 0 && requested != D3DX_DEFAULT)
        return requested;
    UINT p = 1;
    while (p < imageSize && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Level 0 from the image, then the mip levels.
HRESULT fill(IDirect3DTexture8* texture, const d3dx::DecodedImage& image, DWORD filter,
             DWORD mipFilter, D3DCOLOR colorKey) {
    IDirect3DSurface8* surface = nullptr;
    // Only level 0 is loaded from the image; the lower levels are produced by D3DXFilterTexture.
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(hr))
        return hr;
    const RECT source{0, 0, LONG(image.width), LONG(image.height)};
    // A null destination rectangle fills all of level 0, so the image is scaled to the texture
    // size with filter.
    hr = D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, image.bits.data(), image.format,
                                   image.pitch, nullptr, &source, filter, colorKey);
    // The surface is released whatever the load returned, before any mip filtering.
    surface->Release();
    // Mip levels are filtered only after a successful load and only when the texture has more than
    // one level.
    if (SUCCEEDED(hr) && texture->GetLevelCount() > 1)
        hr = D3DXFilterTexture(texture, nullptr, 0, mipFilter);
    return hr;
}

} // namespace

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize,
                                                D3DXIMAGE_INFO* pSrcInfo) {
    if (!pSrcData || SrcDataSize == 0 || !pSrcInfo)
        return D3DERR_INVALIDCALL;
    // Image information is read by the JPEG reader alone.
    return d3dx::ReadJpegInfo(pSrcData, SrcDataSize, *pSrcInfo);
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* pDevice, LPCVOID pSrcData,
                                                 UINT SrcDataSize, IDirect3DTexture8** ppTexture) {
    // Every size, level, format and filter is left at its default, in the managed pool.
    return D3DXCreateTextureFromFileInMemoryEx(
        pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height,
                                                   UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                   D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                                   D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                   PALETTEENTRY* /*pPalette*/,
                                                   IDirect3DTexture8** ppTexture) {
    if (!pDevice || !pSrcData || SrcDataSize == 0 || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;

    d3dx::DecodedImage image;
    // Decoding comes first, because the default sizes and format depend on the image.
    HRESULT hr = d3dx::DecodeJpeg(pSrcData, SrcDataSize, image);
    if (FAILED(hr))
        return hr;

    UINT width = defaultSize(Width, image.width), height = defaultSize(Height, image.height);
    UINT levels = MipLevels;
    // An unknown or default format becomes the image's own, which the device check may still
    // change.
    D3DFORMAT format =
        (Format == D3DFMT_UNKNOWN || DWORD(Format) == D3DX_DEFAULT) ? image.format : Format;
    // Width, height, levels and format may all be adjusted to what the device accepts.
    hr = D3DXCheckTextureRequirements(pDevice, &width, &height, &levels, Usage, &format, Pool);
    if (FAILED(hr))
        return hr;

    // Default-pool textures cannot be locked: they are filled through a
    // system-memory copy.
    const bool staged = Pool == D3DPOOL_DEFAULT && !(Usage & D3DUSAGE_DYNAMIC);
    IDirect3DTexture8* texture = nullptr;
    hr = pDevice->CreateTexture(width, height, levels, Usage, format, Pool, &texture);
    if (FAILED(hr))
        return hr;
    IDirect3DTexture8* target = texture;
    if (staged) {
        // The staging copy matches the texture's size, levels and format, in system memory with
        // usage 0.
        hr = pDevice->CreateTexture(width, height, levels, 0, format, D3DPOOL_SYSTEMMEM, &target);
        if (FAILED(hr)) {
            texture->Release();
            return hr;
        }
    }
    hr = fill(target, image, Filter, MipFilter, ColorKey);
    if (staged) {
        // UpdateTexture copies the filled system-memory copy into the default-pool texture. The
        // staging copy is released either way.
        if (SUCCEEDED(hr))
            hr = pDevice->UpdateTexture(target, texture);
        target->Release();
    }
    // On failure the texture is released and *ppTexture stays null.
    if (FAILED(hr)) {
        texture->Release();
        return hr;
    }
    if (pSrcInfo) {
        // These fields describe the decoded file, not the created texture: one image, one level.
        pSrcInfo->Width = image.width;
        pSrcInfo->Height = image.height;
        pSrcInfo->Depth = 1;
        pSrcInfo->MipLevels = 1;
        pSrcInfo->Format = image.format;
        pSrcInfo->ResourceType = D3DRTYPE_TEXTURE;
        pSrcInfo->ImageFileFormat = D3DXIFF_JPG;
    }
    *ppTexture = texture;
    return S_OK;
}
