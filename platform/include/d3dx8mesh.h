// D3DX 8 vertex-format helpers.
#pragma once

#include "d3d8.h"

// Bytes per vertex of a flexible vertex format: position (with blend
// weights), normal, point size, diffuse, specular and every texture
// coordinate set with its declared size.
UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF);
