// Decodes JPEG images held in memory with libjpeg.  Damaged data is reported,
// never fatal: libjpeg's error exits come back here.
#pragma once

#include <vector>

#include <d3dx8tex.h>

namespace d3dx {

// Pixels in a Direct3D layout: D3DFMT_R8G8B8 (bytes blue, green, red) for
// colour images, D3DFMT_L8 for greyscale ones; rows are width × bytes apart.
struct DecodedImage {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT pitch = 0;
    std::vector<BYTE> bits;
};

// D3DXERR_INVALIDDATA when the data is not a JPEG, is damaged or ends early;
// E_OUTOFMEMORY when its pixels would not fit in memory.
HRESULT DecodeJpeg(const void* data, size_t size, DecodedImage& image);
// Reads only the header.
HRESULT ReadJpegInfo(const void* data, size_t size, D3DXIMAGE_INFO& info);

} // namespace d3dx
