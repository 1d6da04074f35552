/*
 * Builds D3DX matrices in the row-vector convention, where a point is a row multiplied on the
 * left, and applies them to points and directions. Basis writes the axes and origin straight into
 * rows, so TransformPoint maps local (1, 0, 0) to x + origin.
 */
#include "tools/scenegen/Transform.h"

namespace scenegen {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Translation(Vec3 t) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, t.x, t.y, t.z);
    return m;
}

D3DXMATRIX RotationZ(float angle) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, angle);
    return m;
}

D3DXMATRIX Basis(Vec3 x, Vec3 y, Vec3 z, Vec3 origin) {
    D3DXMATRIX m = Identity();
    m._11 = x.x, m._12 = x.y, m._13 = x.z;
    m._21 = y.x, m._22 = y.y, m._23 = y.z;
    m._31 = z.x, m._32 = z.y, m._33 = z.z;
    m._41 = origin.x, m._42 = origin.y, m._43 = origin.z;
    return m;
}

Vec3 TransformPoint(Vec3 p, const D3DXMATRIX& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
            p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// Uses only the upper 3×3, so the translation row is ignored, then renormalises; this is exact for
// rotations and uniform scales.
Vec3 TransformNormal(Vec3 n, const D3DXMATRIX& m) {
    return Normalize({n.x * m._11 + n.y * m._21 + n.z * m._31,
                      n.x * m._12 + n.y * m._22 + n.z * m._32,
                      n.x * m._13 + n.y * m._23 + n.z * m._33});
}

} // namespace scenegen
