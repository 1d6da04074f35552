// Copies between the 8-bit-per-channel formats without the float image: the
// texture loads of a start-up are almost all JPEG (R8G8B8 or L8) into
// X8R8G8B8 or A8R8G8B8 at the same size, where the general path's decode,
// encode and 16-byte-per-pixel image cost more than the JPEG decode itself.
#pragma once

#include <d3d8types.h>

namespace d3dx {

// Whether CopyDirectly handles this pair: source R8G8B8, X8R8G8B8, A8R8G8B8
// or L8; destination X8R8G8B8 or A8R8G8B8.
bool CanCopyDirectly(D3DFORMAT source, D3DFORMAT destination);

// Copies width × height pixels. Pixels equal to the colour key (compared as
// A8R8G8B8; 0: no key) become transparent black. The result is the one the
// general path gives at the same size.
void CopyDirectly(const BYTE* source, INT sourcePitch, D3DFORMAT sourceFormat, BYTE* destination,
                  INT destinationPitch, D3DFORMAT destinationFormat, UINT width, UINT height,
                  D3DCOLOR colorKey);

} // namespace d3dx
