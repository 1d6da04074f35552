// The Direct3D 8 header identifier of a format value, for the log.
#pragma once

#include <d3d8types.h>

// "D3DFMT_X8R8G8B8" and so on; "UNKNOWN FORMAT" for any other value.
const char* D3DFormatName(D3DFORMAT format);
