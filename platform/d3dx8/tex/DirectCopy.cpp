/*
 * Converts 8-bit-per-channel pixels straight into X8R8G8B8 or A8R8G8B8 rows, without the float
 * Image. CopyDirectly switches on the source format at run time to pick a template instantiation,
 * so the per-pixel read and the stride are fixed at compile time. Each pixel is read as A8R8G8B8,
 * compared with the colour key, then padded with ones when the destination has no alpha. Callers
 * must check CanCopyDirectly first, because CopyDirectly does nothing for any other source format.
 */
#include "platform/d3dx8/tex/DirectCopy.h"

#include <cstring>

namespace d3dx {

namespace {

// One source pixel as A8R8G8B8; formats without alpha read as opaque.
template <D3DFORMAT Format>
DWORD ReadArgb(const BYTE* p) {
    if constexpr (Format == D3DFMT_L8) {
        // Multiplying by 0x010101 copies the grey byte into red, green and blue. Example: 0x80
        // gives 0xFF808080.
        return 0xFF000000u | DWORD(p[0]) * 0x010101u;
    } else if constexpr (Format == D3DFMT_R8G8B8) {
        // R8G8B8 bytes are stored blue, green, red in memory.
        return 0xFF000000u | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
    } else {
        DWORD v;
        // memcpy reads the four bytes without assuming alignment. Forcing X8R8G8B8 opaque means a
        // colour key must have alpha FF to match it.
        std::memcpy(&v, p, 4);
        return Format == D3DFMT_X8R8G8B8 ? v | 0xFF000000u : v;
    }
}

template <D3DFORMAT Format>
constexpr UINT kBytes = Format == D3DFMT_L8 ? 1 : Format == D3DFMT_R8G8B8 ? 3 : 4;

template <D3DFORMAT Format>
void CopyRows(const BYTE* source, INT sourcePitch, BYTE* destination, INT destinationPitch,
              bool destinationHasAlpha, UINT width, UINT height, D3DCOLOR colorKey) {
    // X8R8G8B8 writes its unused byte as ones, transparent black included.
    const DWORD padding = destinationHasAlpha ? 0u : 0xFF000000u;
    for (UINT y = 0; y < height; ++y) {
        // The offset is computed in ptrdiff_t, so a negative pitch or a large y does not wrap in
        // UINT arithmetic.
        const BYTE* in = source + ptrdiff_t(y) * sourcePitch;
        BYTE* out = destination + ptrdiff_t(y) * destinationPitch;
        for (UINT x = 0; x < width; ++x, in += kBytes<Format>, out += 4) {
            DWORD argb = ReadArgb<Format>(in);
            // A key of 0 disables keying. A matched pixel becomes 0 and then takes the padding, so
            // on an X8R8G8B8 destination it ends as 0xFF000000.
            if (colorKey != 0 && argb == colorKey) {
                argb = 0;
            }
            argb |= padding;
            std::memcpy(out, &argb, 4);
        }
    }
}

} // namespace

bool CanCopyDirectly(D3DFORMAT source, D3DFORMAT destination) {
    // Any other pair returns false.
    const bool sourceOk = source == D3DFMT_R8G8B8 || source == D3DFMT_X8R8G8B8 ||
                          source == D3DFMT_A8R8G8B8 || source == D3DFMT_L8;
    return sourceOk && (destination == D3DFMT_X8R8G8B8 || destination == D3DFMT_A8R8G8B8);
}

void CopyDirectly(const BYTE* source, INT sourcePitch, D3DFORMAT sourceFormat, BYTE* destination,
                  INT destinationPitch, D3DFORMAT destinationFormat, UINT width, UINT height,
                  D3DCOLOR colorKey) {
    // The padding is skipped only for an A8R8G8B8 destination.
    const bool alpha = destinationFormat == D3DFMT_A8R8G8B8;
    switch (sourceFormat) {
    case D3DFMT_L8:
        CopyRows<D3DFMT_L8>(source, sourcePitch, destination, destinationPitch, alpha, width,
                            height, colorKey);
        break;
    case D3DFMT_R8G8B8:
        CopyRows<D3DFMT_R8G8B8>(source, sourcePitch, destination, destinationPitch, alpha, width,
                                height, colorKey);
        break;
    case D3DFMT_X8R8G8B8:
        CopyRows<D3DFMT_X8R8G8B8>(source, sourcePitch, destination, destinationPitch, alpha,
                                  width, height, colorKey);
        break;
    case D3DFMT_A8R8G8B8:
        CopyRows<D3DFMT_A8R8G8B8>(source, sourcePitch, destination, destinationPitch, alpha,
                                  width, height, colorKey);
        break;
    default:
        break;
    }
}

} // namespace d3dx
