// Device formats of texture maps: the candidate lists per kind of map, the
// adapter display format they depend on, and the pixel layouts that the alpha
// computations read and write.
#pragma once

#include <d3d8.h>

#include <vector>

enum class FormatList { Opaque, Alpha, DiffuseAlpha };

// The candidates of a list in preference order for a display format.
std::vector<D3DFORMAT> FormatCandidates(FormatList list, D3DFORMAT displayFormat);

// The format of the default adapter's display mode, read once per process.
D3DFORMAT AdapterDisplayFormat(IDirect3DDevice8* device);
// Forgets the cached display format (for tests that change the adapter).
void ResetAdapterDisplayFormat();

// The first candidate that CheckDeviceFormat accepts as a texture on the HAL
// device; D3DFMT_UNKNOWN when none is.
D3DFORMAT ChooseTextureFormat(IDirect3DDevice8* device, FormatList list);

struct PixelLayout {
    UINT bits = 0; // 0: a format the alpha computations do not handle
    DWORD alphaMask = 0;
    DWORD redMask = 0;
    DWORD greenMask = 0;
    DWORD blueMask = 0;
};

PixelLayout LayoutOf(D3DFORMAT format);

// A mask's lowest set bit and its width, for extracting a field.
struct MaskField {
    DWORD mask = 0;
    UINT shift = 0;
    DWORD maximum = 0; // the field's largest raw value

    explicit MaskField(DWORD fieldMask);
    DWORD Get(DWORD pixel) const { return (pixel & mask) >> shift; }
    DWORD Put(DWORD pixel, DWORD value) const {
        return (pixel & ~mask) | ((value << shift) & mask);
    }
};
