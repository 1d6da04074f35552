// The few matrix operations the device needs, in Direct3D's row-vector
// convention (v' = v * M).
#pragma once

#include <d3d8types.h>

namespace d3d8gl {

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// The inverse transpose of the upper 3x3 block (the normal matrix), in the
// upper 3x3 of a matrix whose other elements are those of the identity.
// A singular block gives the identity.
D3DMATRIX NormalMatrix(const D3DMATRIX& m);
// (x, y, z, w) * m.
void TransformVector(const D3DMATRIX& m, const float in[4], float out[4]);

} // namespace d3d8gl
