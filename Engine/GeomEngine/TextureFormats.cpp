/*
 * Picks device texture formats and describes pixel layouts. ChooseTextureFormat reads the adapter
 * display format, which is cached in two file-scope variables, builds the candidate list for that
 * display depth and returns the first candidate the device accepts. LayoutOf and MaskField give
 * the bit masks and shifts used to read and write pixel fields.
 */
#include "Engine/GeomEngine/TextureFormats.h"

namespace {

bool g_DisplayFormatKnown = false;
D3DFORMAT g_DisplayFormat = D3DFMT_UNKNOWN;

} // namespace

std::vector<D3DFORMAT> FormatCandidates(FormatList list, D3DFORMAT displayFormat) {
    // Only an R5G6B5 display counts as 16-bit. In that case Opaque yields R5G6B5, X1R5G5B5 and
    // R3G3B2, skipping the 32- and 24-bit formats.
    const bool is16 = displayFormat == D3DFMT_R5G6B5;
    switch (list) {
    case FormatList::Opaque: {
        std::vector<D3DFORMAT> formats;
        if (!is16)
            formats = {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
        formats.insert(formats.end(), {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_R3G3B2});
        return formats;
    }
    case FormatList::Alpha:
        if (is16)
            return {D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2};
        return {D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A4R4G4B4};
    case FormatList::DiffuseAlpha:
        if (is16)
            return {D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2};
        return {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2};
    }
    // An enumerator outside the three cases gets an empty list, so ChooseTextureFormat returns
    // D3DFMT_UNKNOWN.
    return {};
}

D3DFORMAT AdapterDisplayFormat(IDirect3DDevice8* device) {
    if (g_DisplayFormatKnown)
        return g_DisplayFormat;
    IDirect3D8* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d)
        return D3DFMT_UNKNOWN;
    D3DDISPLAYMODE mode{};
    // Only a successful read is cached; after a failure this returns D3DFMT_UNKNOWN and the next
    // call asks the adapter again.
    if (SUCCEEDED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        g_DisplayFormat = mode.Format;
        g_DisplayFormatKnown = true;
    }
    d3d->Release();
    return g_DisplayFormat;
}

void ResetAdapterDisplayFormat() {
    g_DisplayFormatKnown = false;
    g_DisplayFormat = D3DFMT_UNKNOWN;
}

D3DFORMAT ChooseTextureFormat(IDirect3DDevice8* device, FormatList list) {
    const D3DFORMAT displayFormat = AdapterDisplayFormat(device);
    IDirect3D8* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || !d3d)
        return D3DFMT_UNKNOWN;
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    for (D3DFORMAT candidate : FormatCandidates(list, displayFormat)) {
        if (SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, displayFormat, 0,
                                             D3DRTYPE_TEXTURE, candidate))) {
            chosen = candidate;
            break;
        }
    }
    d3d->Release();
    return chosen;
}

PixelLayout LayoutOf(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return {32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    case D3DFMT_R5G6B5:
        return {16, 0, 0xF800, 0x07E0, 0x001F};
    case D3DFMT_X1R5G5B5:
        return {16, 0, 0x7C00, 0x03E0, 0x001F};
    case D3DFMT_A4R4G4B4:
        return {16, 0xF000, 0x0F00, 0x00F0, 0x000F};
    case D3DFMT_A8R3G3B2:
        return {16, 0xFF00, 0x00E0, 0x001C, 0x0003};
    case D3DFMT_A8:
        return {8, 0xFF, 0, 0, 0};
    default:
        return {};
    }
}

MaskField::MaskField(DWORD fieldMask) : mask(fieldMask) {
    if (mask == 0)
        return;
    // Example: 0x07E0 gives shift 5 and maximum 0x3F. A zero mask keeps shift 0 and maximum 0,
    // because this loop would never reach a set bit.
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    maximum = mask >> shift;
}
