// Row-vector affine transforms (world = local × parent world), as the scene
// files store them.
#pragma once

#include "tools/scenegen/Vec3.h"

#include <d3dx8math.h>

namespace scenegen {

D3DXMATRIX Identity();
D3DXMATRIX Translation(Vec3 t);
D3DXMATRIX RotationZ(float angle);
// Rows: the local x, y and z axes in the parent, then the origin.
D3DXMATRIX Basis(Vec3 x, Vec3 y, Vec3 z, Vec3 origin);

Vec3 TransformPoint(Vec3 p, const D3DXMATRIX& m);
Vec3 TransformNormal(Vec3 n, const D3DXMATRIX& m);

} // namespace scenegen
