/*
 * Adds up the byte size of each component a vertex format code declares. A position code outside
 * the listed ones contributes 0 bytes.
 */
#include "Engine/GeomEngine/FvfVertexSize.h"

#include <d3d8types.h>

UINT FvfVertexSize(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
        size = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // XYZB1 = 0x006 ... XYZB5 = 0x00e: 12 bytes plus 4 per blend weight.
        size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
        break;
    default:
        break;
    }
    if (fvf & D3DFVF_NORMAL) {
        size += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        size += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        size += 4;
    }
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field is 4 bits wide, so it can hold 9 to 15. Such counts are rejected, because
    // their format codes would lie past bit 31.
    if (sets > 8) {
        return 0;
    }
    for (DWORD i = 0; i < sets; ++i) {
        // Each set's 2-bit format code starts at bit 16, and code 0 means two floats. So
        // XYZ|NORMAL|TEX1 with no format bits set gives 12 + 12 + 8 = 32 bytes.
        switch ((fvf >> (16 + 2 * i)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            size += 4;
            break;
        case D3DFVF_TEXTUREFORMAT2:
            size += 8;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            size += 12;
            break;
        case D3DFVF_TEXTUREFORMAT4:
            size += 16;
            break;
        }
    }
    return size;
}
