/*
 * Moves pixels between memory, Images and lockable surfaces. D3DXLoadSurfaceFromMemory first tries
 * CopySurfaceDirectly, which copies raw pixels unscaled when CanCopyDirectly accepts both formats
 * and the rectangle matches the source size. Otherwise the source is read into an Image,
 * colour-keyed pixels are blanked, and WriteSurface resamples it to the destination rectangle and
 * encodes it into the locked surface. ReadSurface goes the other way for a whole surface. On
 * success each lock is held only for one copy and released before returning.
 */
#include "platform/d3dx8/tex/SurfaceLoader.h"

#include <d3dx8.h>

#include <utility>

#include "platform/d3dx8/tex/DirectCopy.h"
#include "platform/d3dx8/tex/Resampler.h"

namespace d3dx {

namespace {

// The rectangle a write goes to: destRect, or the whole surface when null;
// false when destRect is empty or reaches outside the surface.
bool DestinationRect(const D3DSURFACE_DESC& desc, const RECT* destRect, RECT& rect) {
    // The whole surface is filled in first, so a null destRect yields the full size.
    rect = RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (!destRect)
        return true;
    // The rectangle must lie inside the surface and be non-empty. On a 64x64 surface, {0, 0, 65,
    // 10} fails on right.
    if (destRect->left < 0 || destRect->top < 0 || destRect->right > LONG(desc.Width) ||
        destRect->bottom > LONG(desc.Height) || destRect->left >= destRect->right ||
        destRect->top >= destRect->bottom)
        return false;
    rect = *destRect;
    return true;
}

// The source copied as it is when the destination rectangle has its size and
// both formats are 8-bit ones; S_FALSE when that does not apply (a bad
// rectangle included: the general path reports it).
HRESULT CopySurfaceDirectly(IDirect3DSurface8* surface, const RECT* destRect, const BYTE* source,
                            UINT sourcePitch, D3DFORMAT sourceFormat, UINT width, UINT height,
                            D3DCOLOR colorKey) {
    D3DSURFACE_DESC desc;
    // A GetDesc failure or an unsuitable format pair gives S_FALSE, so the general path decides
    // the error.
    if (FAILED(surface->GetDesc(&desc)) || !CanCopyDirectly(sourceFormat, desc.Format))
        return S_FALSE;
    RECT rect;
    // The direct copy does not scale, so sizes must match exactly. A 32x32 source into a 64x64
    // rectangle falls through to resampling.
    if (!DestinationRect(desc, destRect, rect) || rect.right - rect.left != LONG(width) ||
        rect.bottom - rect.top != LONG(height))
        return S_FALSE;
    D3DLOCKED_RECT locked;
    // The rectangle is locked only when one was given. A null destRect locks the whole surface,
    // which matches the computed rect.
    const HRESULT hr = surface->LockRect(&locked, destRect ? &rect : nullptr, 0);
    if (FAILED(hr))
        return hr;
    // The colour key goes into the copy itself, because ApplyColorKey never runs on this path.
    CopyDirectly(source, INT(sourcePitch), sourceFormat, static_cast<BYTE*>(locked.pBits),
                 locked.Pitch, desc.Format, width, height, colorKey);
    return surface->UnlockRect();
}

} // namespace

DWORD ResolveFilter(DWORD filter, DWORD fallback) {
    // Only D3DX_DEFAULT is replaced; 0 and every other value pass through unchanged.
    return filter == D3DX_DEFAULT ? fallback : filter;
}

void ApplyColorKey(Image& image, D3DCOLOR key) {
    if (key == 0)
        return;
    for (Rgba& p : image.pixels)
        if (ToArgb(p) == key)
            p = Rgba{0, 0, 0, 0};
}

HRESULT WriteSurface(IDirect3DSurface8* surface, const RECT* destRect, Image image, DWORD filter) {
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    const PixelLayout* layout = FindLayout(desc.Format);
    if (!layout)
        return D3DERR_INVALIDCALL;
    RECT rect;
    if (!DestinationRect(desc, destRect, rect))
        return D3DERR_INVALIDCALL;
    // The image is moved in and resampled before the lock, so the lock is held only for the write.
    const Image fitted = Resample(std::move(image), UINT(rect.right - rect.left),
                                  UINT(rect.bottom - rect.top), filter);
    D3DLOCKED_RECT locked;
    const HRESULT hr = surface->LockRect(&locked, destRect ? &rect : nullptr, 0);
    if (FAILED(hr))
        return hr;
    WriteImage(static_cast<BYTE*>(locked.pBits), locked.Pitch, *layout, fitted);
    return surface->UnlockRect();
}

HRESULT ReadSurface(IDirect3DSurface8* surface, Image& image) {
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    const PixelLayout* layout = FindLayout(desc.Format);
    if (!layout)
        return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    // Reading needs no write access, so the lock is read-only.
    const HRESULT hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr))
        return hr;
    image = ReadImage(static_cast<const BYTE*>(locked.pBits), locked.Pitch, *layout, desc.Width,
                      desc.Height);
    return surface->UnlockRect();
}

} // namespace d3dx

HRESULT WINAPI D3DXLoadSurfaceFromMemory(IDirect3DSurface8* pDestSurface,
                                         const PALETTEENTRY* /*pDestPalette*/,
                                         const RECT* pDestRect, LPCVOID pSrcMemory,
                                         D3DFORMAT SrcFormat, UINT SrcPitch,
                                         const PALETTEENTRY* /*pSrcPalette*/, const RECT* pSrcRect,
                                         DWORD Filter, D3DCOLOR ColorKey) {
    // pSrcRect is required here, and it must be non-empty with a non-negative top-left corner.
    if (!pDestSurface || !pSrcMemory || !pSrcRect || pSrcRect->left < 0 || pSrcRect->top < 0 ||
        pSrcRect->left >= pSrcRect->right || pSrcRect->top >= pSrcRect->bottom)
        return D3DERR_INVALIDCALL;
    const d3dx::PixelLayout* layout = d3dx::FindLayout(SrcFormat);
    if (!layout)
        return D3DXERR_INVALIDDATA;
    // Address of the rectangle's top-left pixel. With left 2, top 3, pitch 256 and 4 bytes per
    // pixel, the offset is 3 * 256 + 2 * 4 = 776.
    const BYTE* first = static_cast<const BYTE*>(pSrcMemory) + size_t(pSrcRect->top) * SrcPitch +
                        size_t(pSrcRect->left) * layout->bytesPerPixel;
    const UINT width = UINT(pSrcRect->right - pSrcRect->left);
    const UINT height = UINT(pSrcRect->bottom - pSrcRect->top);
    const HRESULT direct = d3dx::CopySurfaceDirectly(pDestSurface, pDestRect, first, SrcPitch,
                                                     SrcFormat, width, height, ColorKey);
    // S_FALSE only means the direct copy does not apply; any other result, success or failure, is
    // final.
    if (direct != S_FALSE)
        return direct;
    d3dx::Image image = d3dx::ReadImage(first, INT(SrcPitch), *layout, width, height);
    d3dx::ApplyColorKey(image, ColorKey);
    // A default filter becomes TRIANGLE with DITHER.
    return d3dx::WriteSurface(
        pDestSurface, pDestRect, std::move(image),
        d3dx::ResolveFilter(Filter, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER));
}
