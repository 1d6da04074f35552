/*
 * Maps Direct3D pixel formats to byte sizes and OpenGL internal formats, and converts packed
 * pixels to and from 8-bit RGBA. kFormats gives bytes per pixel, LayoutOf gives each channel's
 * shift and width, and DecodePixels and EncodePixels need both: for a format missing from either,
 * decode writes zeros and encode writes nothing. Pixels are read and written as little-endian
 * integers of 1 to 4 bytes.
 */
#include "PixelFormat.h"

#include "GlApi.h"

#include <cstring>

namespace d3d8gl {
namespace {

// Entries with internal format 0 are still found by FindPixelFormat, so the pixel converters
// accept them.
const PixelFormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, true, GL_RGBA8},
    {D3DFMT_X8R8G8B8, 4, true, GL_RGB8},
    {D3DFMT_R5G6B5, 2, true, GL_RGB565},
    {D3DFMT_X1R5G5B5, 2, true, 0},
    {D3DFMT_A1R5G5B5, 2, true, GL_RGB5_A1},
    {D3DFMT_A4R4G4B4, 2, true, GL_RGBA4},
    {D3DFMT_R3G3B2, 1, true, 0},
    {D3DFMT_A8, 1, true, 0},
    {D3DFMT_A8R3G3B2, 2, true, 0},
    {D3DFMT_X4R4G4B4, 2, true, 0},
    {D3DFMT_L8, 1, true, 0},
    {D3DFMT_A8L8, 2, true, 0},
    {D3DFMT_A4L4, 1, true, 0},
    {D3DFMT_R8G8B8, 3, false, 0},
};

// A channel of `bits` bits widened to 8 bits, and back, rounding to nearest.
inline uint8_t Widen(uint32_t value, uint32_t bits) {
    const uint32_t max = (1u << bits) - 1;
    // Example: 5-bit 16 widens to (16 * 255 + 15) / 31 = 132, and 31 widens to 255.
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}
inline uint32_t Narrow(uint8_t value, uint32_t bits) {
    const uint32_t max = (1u << bits) - 1;
    // Example: 132 narrowed to 5 bits gives (132 * 31 + 127) / 255 = 16, so the round trip keeps
    // the value.
    return (value * max + 127) / 255;
}

inline uint32_t Load(const uint8_t* p, UINT size) {
    uint32_t v = 0;
    // v starts at zero, so pixels of fewer than 4 bytes fill only the low bytes.
    std::memcpy(&v, p, size); // little-endian host, as Direct3D's layouts assume
    return v;
}
inline void Store(uint8_t* p, uint32_t v, UINT size) {
    std::memcpy(p, &v, size);
}

// One packed layout: shift and width of each channel (width 0: absent) and
// the bits that are set as padding.
struct Layout {
    // LayoutOf fills this by position, so the field order must match its initialisers.
    uint8_t aShift, aBits, rShift, rBits, gShift, gBits, bShift, bBits;
    uint32_t padding;
    bool luminance; // the red channel is a luminance replicated to G and B
};

bool LayoutOf(D3DFORMAT format, Layout& l) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        l = {24, 8, 16, 8, 8, 8, 0, 8, 0, false};
        return true;
    case D3DFMT_X8R8G8B8:
        // Padding bits are set on encode only; decode never reads them, since no channel covers
        // them.
        l = {0, 0, 16, 8, 8, 8, 0, 8, 0xFF000000u, false};
        return true;
    case D3DFMT_R8G8B8:
        l = {0, 0, 16, 8, 8, 8, 0, 8, 0, false};
        return true;
    case D3DFMT_R5G6B5:
        l = {0, 0, 11, 5, 5, 6, 0, 5, 0, false};
        return true;
    case D3DFMT_X1R5G5B5:
        l = {0, 0, 10, 5, 5, 5, 0, 5, 0x8000u, false};
        return true;
    case D3DFMT_A1R5G5B5:
        l = {15, 1, 10, 5, 5, 5, 0, 5, 0, false};
        return true;
    case D3DFMT_A4R4G4B4:
        l = {12, 4, 8, 4, 4, 4, 0, 4, 0, false};
        return true;
    case D3DFMT_X4R4G4B4:
        l = {0, 0, 8, 4, 4, 4, 0, 4, 0xF000u, false};
        return true;
    case D3DFMT_R3G3B2:
        l = {0, 0, 5, 3, 2, 3, 0, 2, 0, false};
        return true;
    case D3DFMT_A8R3G3B2:
        l = {8, 8, 5, 3, 2, 3, 0, 2, 0, false};
        return true;
    case D3DFMT_A8:
        // A8 has only alpha, so its colour decodes as 0.
        l = {0, 8, 0, 0, 0, 0, 0, 0, 0, false};
        return true;
    case D3DFMT_L8:
        // Luminance sits in the red fields, at shift 0.
        l = {0, 0, 0, 8, 0, 0, 0, 0, 0, true};
        return true;
    case D3DFMT_A8L8:
        l = {8, 8, 0, 8, 0, 0, 0, 0, 0, true};
        return true;
    case D3DFMT_A4L4:
        l = {4, 4, 0, 4, 0, 0, 0, 0, 0, true};
        return true;
    default:
        return false;
    }
}

inline uint32_t Field(uint32_t v, uint8_t shift, uint8_t bits) {
    // bits here is never above 8, so the mask never shifts by 32.
    return (v >> shift) & ((1u << bits) - 1);
}

} // namespace

const PixelFormatInfo* FindPixelFormat(D3DFORMAT format) {
    for (const PixelFormatInfo& info : kFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

unsigned DepthInternalFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16:
        return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8:
        return GL_DEPTH_COMPONENT24;
    default:
        return 0;
    }
}

// Every format other than D16 counts as 4 bytes, including ones DepthInternalFormat returns 0 for.
UINT DepthBytesPerPixel(D3DFORMAT format) {
    return format == D3DFMT_D16 ? 2 : 4;
}

void DecodePixels(D3DFORMAT format, const uint8_t* src, uint8_t* rgba, UINT count) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    Layout l{};
    if (!info || !LayoutOf(format, l)) {
        std::memset(rgba, 0, static_cast<size_t>(count) * 4);
        return;
    }
    const UINT size = info->bytesPerPixel;
    for (UINT i = 0; i < count; ++i, src += size, rgba += 4) {
        const uint32_t v = Load(src, size);
        uint8_t r = l.rBits ? Widen(Field(v, l.rShift, l.rBits), l.rBits) : 0;
        uint8_t g = l.gBits ? Widen(Field(v, l.gShift, l.gBits), l.gBits) : 0;
        uint8_t b = l.bBits ? Widen(Field(v, l.bShift, l.bBits), l.bBits) : 0;
        if (l.luminance) {
            g = b = r;
        }
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        // A format without alpha decodes as opaque, 255.
        rgba[3] = l.aBits ? Widen(Field(v, l.aShift, l.aBits), l.aBits) : 255;
    }
}

void EncodePixels(D3DFORMAT format, const uint8_t* rgba, uint8_t* dst, UINT count) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    Layout l{};
    if (!info || !LayoutOf(format, l)) {
        return;
    }
    const UINT size = info->bytesPerPixel;
    for (UINT i = 0; i < count; ++i, dst += size, rgba += 4) {
        // Starting from the padding sets the unused bits, so X1R5G5B5 output always has bit 15
        // set.
        uint32_t v = l.padding;
        if (l.luminance) {
            // Rec. 601 weights, the usual reading of a colour as luminance.
            const uint32_t lum = (rgba[0] * 299u + rgba[1] * 587u + rgba[2] * 114u + 500u) / 1000u;
            // The luminance is narrowed into the red field, which is where DecodePixels reads it
            // back from.
            v |= Narrow(static_cast<uint8_t>(lum), l.rBits) << l.rShift;
        } else {
            if (l.rBits)
                v |= Narrow(rgba[0], l.rBits) << l.rShift;
            if (l.gBits)
                v |= Narrow(rgba[1], l.gBits) << l.gShift;
            if (l.bBits)
                v |= Narrow(rgba[2], l.bBits) << l.bShift;
        }
        if (l.aBits) {
            v |= Narrow(rgba[3], l.aBits) << l.aShift;
        }
        Store(dst, v, size);
    }
}

} // namespace d3d8gl
