// Alpha channels computed from the colours of a texture's level 0.
#pragma once

#include <d3d8.h>

// Sets each texel's alpha to its luminance (the mean of the raw red, green
// and blue fields); with colorKey, to 0 below the ColorKeyThreshold and to
// full alpha otherwise.  Failures are logged against the texture-map source.
void AlphaFromLuminance(IDirect3DTexture8* texture, bool colorKey);

// Texel access for 32- and 16-bit rows of a locked surface.
inline DWORD ReadTexel(const BYTE* row, UINT x, UINT bits) {
    if (bits == 32)
        return reinterpret_cast<const DWORD*>(row)[x];
    return reinterpret_cast<const WORD*>(row)[x];
}

inline void WriteTexel(BYTE* row, UINT x, UINT bits, DWORD value) {
    if (bits == 32)
        reinterpret_cast<DWORD*>(row)[x] = value;
    else
        reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(value);
}
