/*
 * Describes each supported pixel format as bit fields in a little-endian raw value and converts
 * single pixels between that raw value and float Rgba. FindLayout looks formats up in kLayouts.
 * Decode and Encode shift and scale each channel using those fields. BytesPerPixel also gives
 * sizes for some formats that have no layout entry. ToArgb depends on A8R8G8B8 being in the table.
 */
#include "platform/d3dx8/tex/PixelFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace d3dx {

namespace {

// `none` marks a channel the format lacks; both of its fields are zero.
constexpr Channel none{0, 0};

// The unused-bits mask is ORed into every encoded pixel, so X formats write their padding as ones.
// Luminance formats keep the grey value in the r slot.
constexpr PixelLayout kLayouts[] = {
    // format, bytes, a, r, g, b, luminance, unused bits
    {D3DFMT_A8R8G8B8, 4, {24, 8}, {16, 8}, {8, 8}, {0, 8}, false, 0},
    {D3DFMT_X8R8G8B8, 4, none, {16, 8}, {8, 8}, {0, 8}, false, 0xff000000u},
    {D3DFMT_R8G8B8, 3, none, {16, 8}, {8, 8}, {0, 8}, false, 0},
    {D3DFMT_R5G6B5, 2, none, {11, 5}, {5, 6}, {0, 5}, false, 0},
    {D3DFMT_X1R5G5B5, 2, none, {10, 5}, {5, 5}, {0, 5}, false, 0x8000u},
    {D3DFMT_A1R5G5B5, 2, {15, 1}, {10, 5}, {5, 5}, {0, 5}, false, 0},
    {D3DFMT_A4R4G4B4, 2, {12, 4}, {8, 4}, {4, 4}, {0, 4}, false, 0},
    {D3DFMT_X4R4G4B4, 2, none, {8, 4}, {4, 4}, {0, 4}, false, 0xf000u},
    {D3DFMT_R3G3B2, 1, none, {5, 3}, {2, 3}, {0, 2}, false, 0},
    {D3DFMT_A8R3G3B2, 2, {8, 8}, {5, 3}, {2, 3}, {0, 2}, false, 0},
    {D3DFMT_A8, 1, {0, 8}, none, none, none, false, 0},
    {D3DFMT_L8, 1, none, {0, 8}, none, none, true, 0},
    {D3DFMT_A8L8, 2, {8, 8}, {0, 8}, none, none, true, 0},
    {D3DFMT_A4L4, 1, {4, 4}, {0, 4}, none, none, true, 0},
};

float decodeChannel(const Channel& c, DWORD raw) {
    // Masks the field and scales it to the range 0 to 1.
    return float((raw >> c.shift) & c.max()) / float(c.max());
}

DWORD encodeChannel(const Channel& c, float v) {
    if (!c.present())
        return 0;
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    // The value is clamped, scaled and rounded half up. Example: with c.max() of 255, 0.5 gives
    // 127.5 + 0.5, which truncates to 128.
    return DWORD(clamped * float(c.max()) + 0.5f) << c.shift;
}

} // namespace

const PixelLayout* FindLayout(D3DFORMAT format) {
    for (const PixelLayout& layout : kLayouts)
        if (layout.format == format)
            return &layout;
    // Returns nullptr for any format not in kLayouts, such as P8 or the depth formats.
    return nullptr;
}

const PixelLayout* AllLayouts(UINT* count) {
    *count = UINT(std::size(kLayouts));
    return kLayouts;
}

UINT BytesPerPixel(D3DFORMAT format) {
    if (const PixelLayout* layout = FindLayout(format))
        return layout->bytesPerPixel;
    // These are formats with no layout entry, whose size is still known; any other format gives 0.
    switch (format) {
    case D3DFMT_P8:
        return 1;
    case D3DFMT_A8P8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16:
    case D3DFMT_D15S1:
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_W11V11U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
        return 4;
    default:
        return 0;
    }
}

DWORD ReadRaw(const BYTE* p, UINT bytesPerPixel) {
    DWORD raw = 0;
    // Byte i fills bits 8i to 8i+7 whatever the host byte order, and three-byte formats read
    // exactly three bytes.
    for (UINT i = 0; i < bytesPerPixel; ++i)
        raw |= DWORD(p[i]) << (8 * i);
    return raw;
}

void WriteRaw(BYTE* p, UINT bytesPerPixel, DWORD raw) {
    for (UINT i = 0; i < bytesPerPixel; ++i)
        p[i] = BYTE(raw >> (8 * i));
}

Rgba Decode(const PixelLayout& layout, DWORD raw) {
    // A missing alpha channel decodes as opaque and missing colour channels as 0, so A8 decodes as
    // black with its alpha.
    Rgba c{0.0f, 0.0f, 0.0f, 1.0f};
    if (layout.a.present())
        c.a = decodeChannel(layout.a, raw);
    if (layout.luminance) {
        c.r = c.g = c.b = decodeChannel(layout.r, raw);
    } else {
        if (layout.r.present())
            c.r = decodeChannel(layout.r, raw);
        if (layout.g.present())
            c.g = decodeChannel(layout.g, raw);
        if (layout.b.present())
            c.b = decodeChannel(layout.b, raw);
    }
    return c;
}

DWORD Encode(const PixelLayout& layout, const Rgba& colour) {
    DWORD raw = layout.unusedMask | encodeChannel(layout.a, colour.a);
    // Colour is reduced to luminance with these weights. Example: pure green stored in L8, with a
    // c.max() of 255, gives 0.7154 × 255 + 0.5, which truncates to 182.
    if (layout.luminance)
        return raw | encodeChannel(layout.r,
                                   0.2125f * colour.r + 0.7154f * colour.g + 0.0721f * colour.b);
    return raw | encodeChannel(layout.r, colour.r) | encodeChannel(layout.g, colour.g) |
           encodeChannel(layout.b, colour.b);
}

D3DCOLOR ToArgb(const Rgba& colour) {
    // The lookup cannot return null here, because D3DFMT_A8R8G8B8 is the first kLayouts entry.
    return Encode(*FindLayout(D3DFMT_A8R8G8B8), colour);
}

} // namespace d3dx
