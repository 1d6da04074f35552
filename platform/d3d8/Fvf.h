// Flexible vertex formats: where each element of a vertex sits.
#pragma once

#include <d3d8types.h>

namespace d3d8gl {

struct FvfLayout {
    UINT stride = 0;          // bytes per vertex by the standard size rule
    bool transformed = false; // XYZRHW: screen-space position, no transform or lighting
    UINT positionSize = 3;    // floats read as the position (3, or 4 with RHW)
    int normal = -1;          // byte offsets, -1 when the element is absent
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    UINT texCount = 0;
    int texOffset[8] = {};
    UINT texDimension[8] = {}; // 1 to 4 floats per set
};

// Parses an FVF code; false when the position bits are missing or invalid.
bool ParseFvf(DWORD fvf, FvfLayout& layout);

// Bytes per vertex of an FVF code (0 when it cannot be parsed).
UINT FvfVertexSize(DWORD fvf);

} // namespace d3d8gl
