// Direct3D pixel formats: their sizes, which uses the device accepts, and the
// conversion between their memory layout and 8-bit RGBA (bytes R, G, B, A in
// that order), which is how texels travel to and from OpenGL.
#pragma once

#include <d3d8types.h>

#include <cstdint>

namespace d3d8gl {

struct PixelFormatInfo {
    D3DFORMAT format;
    UINT bytesPerPixel;
    bool texture;                  // can be sampled (CheckDeviceFormat usage 0)
    unsigned renderTargetInternal; // GL internal format when it can be rendered to, else 0
};

// The description of a colour format the device knows, or nullptr.
const PixelFormatInfo* FindPixelFormat(D3DFORMAT format);

// The GL internal format of a depth format the device offers (D16 and
// D24X8), or 0.  Drivers of the era offered 24-bit depth besides 16-bit, and
// the application takes the deepest: geometry a few units in front of a wall
// z-fights at 16 bits.
unsigned DepthInternalFormat(D3DFORMAT format);
// Bytes per pixel of such a depth format.
UINT DepthBytesPerPixel(D3DFORMAT format);

// Converts count pixels of the given format to RGBA8. Channels the format lacks
// read as 0 for colour and 255 for alpha; A8 reads as black with its alpha.
void DecodePixels(D3DFORMAT format, const uint8_t* src, uint8_t* rgba, UINT count);

// Converts count RGBA8 pixels to the given format (rounded to the nearest value
// of each channel; channels the format lacks are dropped, X bits are set to 1).
void EncodePixels(D3DFORMAT format, const uint8_t* rgba, uint8_t* dst, UINT count);

} // namespace d3d8gl
