// The capabilities the device reports.
#pragma once

#include <d3d8caps.h>

namespace d3d8gl {

struct AdapterInfo;

// True when VELMORA_REDUCED_CAPS=1 asks for the reduced-caps device.
bool ReducedCapsRequested();

// The caps of a capable fixed-function card (8 stages, 8 textures, every
// texture operation the device emulates, cube maps, projected textures), or,
// reduced, those of an older two-texture card: 2 blend stages, 2 simultaneous
// textures, no cube maps, projected textures or temporary register, software
// vertex processing, and the basic texture operations only.
D3DCAPS8 MakeDeviceCaps(const AdapterInfo& adapter, bool reduced);

} // namespace d3d8gl
