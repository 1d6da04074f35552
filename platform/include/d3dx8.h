// D3DX 8 utility library: the math, texture, font, sprite and mesh-helper
// subset the engine uses, implemented over the Direct3D 8 interfaces.
#pragma once

#include <cfloat>

#include "d3d8.h"

// "Take the value from the source" / "choose the usual value" in sizes, mip
// counts, formats and filters.
#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_FLOAT FLT_MAX

#define _FACDD 0x876
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)

enum _D3DXERR {
    D3DXERR_CANNOTMODIFYINDEXBUFFER = MAKE_DDHRESULT(2900),
    D3DXERR_INVALIDMESH = MAKE_DDHRESULT(2901),
    D3DXERR_CANNOTATTRSORT = MAKE_DDHRESULT(2902),
    D3DXERR_SKINNINGNOTSUPPORTED = MAKE_DDHRESULT(2903),
    D3DXERR_TOOMANYINFLUENCES = MAKE_DDHRESULT(2904),
    D3DXERR_INVALIDDATA = MAKE_DDHRESULT(2905),
    D3DXERR_LOADEDMESHASNOBONES = MAKE_DDHRESULT(2906),
};

#include "d3dx8math.h"
#include "d3dx8core.h"
#include "d3dx8mesh.h"
#include "d3dx8tex.h"
