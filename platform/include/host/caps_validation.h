// Judges texture-stage states against a device's capabilities the way
// IDirect3DDevice8::ValidateDevice does, so that every implementation of the
// device interface (the OpenGL device, the recording test device) agrees.
#pragma once

#include <d3d8caps.h>

namespace host {

// stageStates[s][t] holds stage s's value of D3DTEXTURESTAGESTATETYPE t;
// textureBound[s] tells whether a texture is set on stage s. The stages in use
// run from 0 up to the first whose COLOROP is D3DTOP_DISABLE. Returns D3D_OK
// and *passes = 1 when the device can draw them in one pass; otherwise
// *passes = 0 and one of D3DERR_TOOMANYOPERATIONS (more stages or textures
// than the caps allow), D3DERR_UNSUPPORTEDCOLOROPERATION,
// D3DERR_UNSUPPORTEDALPHAOPERATION, D3DERR_UNSUPPORTEDCOLORARG,
// D3DERR_UNSUPPORTEDALPHAARG or D3DERR_UNSUPPORTEDTEXTUREFILTER.
HRESULT ValidateStages(const D3DCAPS8& caps,
                       const DWORD stageStates[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT],
                       const bool textureBound[D3D_MAX_TEXTURE_STAGES], DWORD* passes);

} // namespace host
