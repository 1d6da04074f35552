// Mip-level generation: each level is the one above it resampled.
#include <d3dx8.h>

#include "platform/d3dx8/tex/SurfaceLoader.h"

namespace {

// Fills levels below `first` of one mip chain; surfaceAt(level) hands out an
// AddRef'd surface.
template <typename SurfaceAt>
HRESULT filterChain(UINT first, UINT levels, DWORD filter, SurfaceAt surfaceAt) {
    // This also rejects a SrcLevel at or beyond the level count.
    if (first >= levels)
        return D3DERR_INVALIDCALL;
    d3dx::Image above;
    // `above` holds the level just read. Each lower level is written from it with the filter and
    // then read back, so every level is resampled from its immediate parent, not from `first`. The
    // level `first` itself is only read. Example: 4 levels from SrcLevel 0 rewrite levels 1 to 3.
    for (UINT level = first; level < levels; ++level) {
        IDirect3DSurface8* surface = nullptr;
        HRESULT hr = surfaceAt(level, &surface);
        if (FAILED(hr))
            return hr;
        if (level > first)
            hr = d3dx::WriteSurface(surface, nullptr, std::move(above), filter);
        if (SUCCEEDED(hr))
            hr = d3dx::ReadSurface(surface, above);
        // The surface is released on every path once it has been obtained.
        surface->Release();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace

HRESULT WINAPI D3DXFilterTexture(IDirect3DBaseTexture8* pBaseTexture,
                                 const PALETTEENTRY* /*pPalette*/, UINT SrcLevel, DWORD Filter) {
    if (!pBaseTexture)
        return D3DERR_INVALIDCALL;
    // The low 16 bits hold the filter type. D3DX_FILTER_NONE returns success without touching any
    // level.
    const DWORD filter = d3dx::ResolveFilter(Filter, D3DX_FILTER_BOX);
    if ((filter & 0xffff) == D3DX_FILTER_NONE)
        return S_OK;
    const UINT levels = pBaseTexture->GetLevelCount();
    if (SrcLevel == D3DX_DEFAULT)
        SrcLevel = 0;
    switch (pBaseTexture->GetType()) {
    case D3DRTYPE_TEXTURE: {
        auto* texture = static_cast<IDirect3DTexture8*>(pBaseTexture);
        return filterChain(SrcLevel, levels, filter, [texture](UINT level, IDirect3DSurface8** s) {
            return texture->GetSurfaceLevel(level, s);
        });
    }
    case D3DRTYPE_CUBETEXTURE: {
        auto* cube = static_cast<IDirect3DCubeTexture8*>(pBaseTexture);
        // Each of the six cube faces is filtered as its own chain; the first failing face stops
        // the loop and returns its error.
        for (int face = D3DCUBEMAP_FACE_POSITIVE_X; face <= int(D3DCUBEMAP_FACE_NEGATIVE_Z); ++face) {
            const HRESULT hr = filterChain(
                SrcLevel, levels, filter, [cube, face](UINT level, IDirect3DSurface8** s) {
                    return cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, s);
                });
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    // Any other resource type is refused.
    default:
        return D3DERR_INVALIDCALL;
    }
}
