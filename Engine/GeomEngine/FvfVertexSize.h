// Bytes per vertex of a Direct3D 8 flexible vertex format, by the standard
// rules: position (12, 16 with RHW, plus 4 per blend weight), normal 12, point
// size 4, diffuse 4, specular 4, and 4, 8, 12 or 16 per texture-coordinate set.
#pragma once

#include <wintypes.h>

// 0 for a code whose texture-coordinate count exceeds 8.
UINT FvfVertexSize(DWORD fvf);
