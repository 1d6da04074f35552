// Vertex sizes of flexible vertex formats.
#include <d3dx8.h>

UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF) {
    UINT size = 0;
    switch (FVF & D3DFVF_POSITION_MASK) {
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
        // Three floats and one to five blend weights.
        size = 12 + 4 * (((FVF & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
        break;
    default:
        break;
    }
    if (FVF & D3DFVF_NORMAL)
        size += 12;
    if (FVF & D3DFVF_PSIZE)
        size += 4;
    if (FVF & D3DFVF_DIFFUSE)
        size += 4;
    if (FVF & D3DFVF_SPECULAR)
        size += 4;
    const UINT sets = (FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < sets && i < D3DDP_MAXTEXCOORD; ++i) {
        // Each set's format sits in two bits starting at bit 16. The zero value (two floats) falls
        // to the default of 8 bytes, and sets beyond D3DDP_MAXTEXCOORD are ignored.
        switch ((FVF >> (16 + 2 * i)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            size += 4;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            size += 12;
            break;
        case D3DFVF_TEXTUREFORMAT4:
            size += 16;
            break;
        default:
            size += 8;
            break;
        }
    }
    return size;
}
