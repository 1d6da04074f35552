// The memory layouts of the Direct3D pixel formats D3DX reads and writes, and
// conversion of single pixels between a layout and float colour channels.
#pragma once

#include <d3d8types.h>

namespace d3dx {

// Channel colour in [0, 1].
struct Rgba {
    float r, g, b, a;
};

// One channel of a packed pixel: its bits are (raw >> shift) & ((1 << bits) - 1).
struct Channel {
    int shift;
    int bits;
    DWORD max() const { return bits ? (1u << bits) - 1 : 0; }
    bool present() const { return bits > 0; }
};

struct PixelLayout {
    D3DFORMAT format;
    UINT bytesPerPixel;
    Channel a, r, g, b;
    // Luminance formats keep one grey value in the r channel.
    bool luminance;
    // Bits of the pixel that belong to no channel (the X of X8R8G8B8); they
    // are written as ones.
    DWORD unusedMask;
};

// The layout of a format, or nullptr for formats these conversions do not
// handle (palettes, compressed, depth and bump formats).
const PixelLayout* FindLayout(D3DFORMAT format);

// Bytes per pixel of any uncompressed colour, depth or index format; 0 when
// unknown.
UINT BytesPerPixel(D3DFORMAT format);

// Every format FindLayout knows, for searches over them.
const PixelLayout* AllLayouts(UINT* count);

DWORD ReadRaw(const BYTE* p, UINT bytesPerPixel);
void WriteRaw(BYTE* p, UINT bytesPerPixel, DWORD raw);

Rgba Decode(const PixelLayout& layout, DWORD raw);
// Channels are clamped to [0, 1] and rounded to the nearest step.
DWORD Encode(const PixelLayout& layout, const Rgba& colour);

// The colour as a D3DCOLOR (8 bits per channel, rounded).
D3DCOLOR ToArgb(const Rgba& colour);

} // namespace d3dx
