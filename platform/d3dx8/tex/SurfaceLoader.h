// Moving images in and out of lockable surfaces, the common ground of surface
// loading, texture creation and mip-level filtering.
#pragma once

#include <d3d8.h>

#include "platform/d3dx8/tex/Image.h"

namespace d3dx {

// The filter with D3DX_DEFAULT replaced by fallback.
DWORD ResolveFilter(DWORD filter, DWORD fallback);

// Pixels equal to the key (compared as A8R8G8B8) become transparent black.
// A key of 0 does nothing.
void ApplyColorKey(Image& image, D3DCOLOR key);

// Resamples the image to the destination rectangle (NULL: the whole surface)
// with the filter and writes it there in the surface's format.
HRESULT WriteSurface(IDirect3DSurface8* surface, const RECT* destRect, Image image, DWORD filter);

// Reads the whole surface.
HRESULT ReadSurface(IDirect3DSurface8* surface, Image& image);

} // namespace d3dx
