// Short names of Direct3D enumerations for readable call logs:
// "ZWRITEENABLE", "COLOROP", "TRIANGLELIST", "A8R8G8B8", "D3DERR_INVALIDCALL".
// Values without a name come out as their decimal number.
#pragma once

#include <string>

#include <d3d8.h>

namespace testsupport {

std::string RenderStateName(D3DRENDERSTATETYPE state);
std::string StageStateName(D3DTEXTURESTAGESTATETYPE type);
std::string TransformName(D3DTRANSFORMSTATETYPE type);
std::string PrimitiveName(D3DPRIMITIVETYPE type);
std::string FormatName(D3DFORMAT format);
std::string PoolName(D3DPOOL pool);
std::string ResultName(HRESULT hr);

// Render states whose values are colours, logged in hexadecimal.
bool IsColourRenderState(D3DRENDERSTATETYPE state);

} // namespace testsupport
