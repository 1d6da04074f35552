/*
 * Turns a Direct3D flexible vertex format code into byte offsets in a fixed order after the
 * position: normal, point size, diffuse, specular, then each texture set. FvfVertexSize runs the
 * same walk and keeps only the stride.
 */
#include "Fvf.h"

namespace d3d8gl {

bool ParseFvf(DWORD fvf, FvfLayout& layout) {
    layout = FvfLayout{};
    UINT offset = 0;
    // Position bytes are 12 for XYZ, 16 for XYZRHW, and 12 plus 4 per blend weight for XYZB1 to
    // XYZB5, so XYZB2 gives 20.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        offset = 16;
        layout.transformed = true;
        layout.positionSize = 4;
        break;
    case D3DFVF_XYZB1:
        offset = 16;
        break;
    case D3DFVF_XYZB2:
        offset = 20;
        break;
    case D3DFVF_XYZB3:
        offset = 24;
        break;
    case D3DFVF_XYZB4:
        offset = 28;
        break;
    case D3DFVF_XYZB5:
        offset = 32;
        break;
    default:
        return false;
    }
    auto place = [&offset](int& field, UINT size) {
        field = static_cast<int>(offset);
        offset += size;
    };
    if (fvf & D3DFVF_NORMAL)
        place(layout.normal, 12);
    if (fvf & D3DFVF_PSIZE)
        place(layout.pointSize, 4);
    if (fvf & D3DFVF_DIFFUSE)
        place(layout.diffuse, 4);
    if (fvf & D3DFVF_SPECULAR)
        place(layout.specular, 4);
    layout.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (layout.texCount > 8) {
        return false;
    }
    for (UINT i = 0; i < layout.texCount; ++i) {
        static const UINT kDimensions[4] = {2, 3, 4, 1}; // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
        // Each set has two format bits starting at bit 16, and code 0 means 2 floats, so sets with
        // no format bits are 2D. Example: XYZ, DIFFUSE and one texture set put diffuse at 12 and
        // set 0 at 16, for a stride of 24.
        layout.texDimension[i] = kDimensions[(fvf >> (16 + 2 * i)) & 3];
        place(layout.texOffset[i], 4 * layout.texDimension[i]);
    }
    layout.stride = offset;
    return true;
}

UINT FvfVertexSize(DWORD fvf) {
    FvfLayout layout;
    return ParseFvf(fvf, layout) ? layout.stride : 0;
}

} // namespace d3d8gl
