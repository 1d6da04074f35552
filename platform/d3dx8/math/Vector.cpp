// Vector normalisation and transforms by a 4x4 matrix (row vector on the left).
#include <d3dx8math.h>

D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV) {
    const FLOAT length = D3DXVec2Length(pV);
    *pOut = length == 0.0f ? D3DXVECTOR2(0, 0) : *pV / length;
    return pOut;
}

D3DXVECTOR2* WINAPI D3DXVec2TransformCoord(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV,
                                           const D3DXMATRIX* pM) {
    // The point is treated as (x, y, 0, 1): the matrix's third row is skipped, the fourth row adds
    // the translation, and both results are divided by the resulting w.
    const FLOAT x = pV->x, y = pV->y;
    const FLOAT w = x * pM->_14 + y * pM->_24 + pM->_44;
    *pOut = D3DXVECTOR2((x * pM->_11 + y * pM->_21 + pM->_41) / w,
                        (x * pM->_12 + y * pM->_22 + pM->_42) / w);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    const FLOAT length = D3DXVec3Length(pV);
    *pOut = length == 0.0f ? D3DXVECTOR3(0, 0, 0) : *pV / length;
    return pOut;
}

D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV,
                                      const D3DXMATRIX* pM) {
    // The point is treated as (x, y, z, 1) on the left of the matrix, so row 4 adds the
    // translation. The full four-component result is returned without dividing by w.
    const FLOAT x = pV->x, y = pV->y, z = pV->z;
    *pOut = D3DXVECTOR4(x * pM->_11 + y * pM->_21 + z * pM->_31 + pM->_41,
                        x * pM->_12 + y * pM->_22 + z * pM->_32 + pM->_42,
                        x * pM->_13 + y * pM->_23 + z * pM->_33 + pM->_43,
                        x * pM->_14 + y * pM->_24 + z * pM->_34 + pM->_44);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                           const D3DXMATRIX* pM) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, pV, pM);
    *pOut = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                            const D3DXMATRIX* pM) {
    // Row 4 and column 4 are left out, so directions are rotated and scaled but never translated.
    const FLOAT x = pV->x, y = pV->y, z = pV->z;
    *pOut = D3DXVECTOR3(x * pM->_11 + y * pM->_21 + z * pM->_31,
                        x * pM->_12 + y * pM->_22 + z * pM->_32,
                        x * pM->_13 + y * pM->_23 + z * pM->_33);
    return pOut;
}

namespace {

// world × view × projection with NULL standing for identity.
D3DXMATRIX combined(const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                    const D3DXMATRIX* pWorld) {
    D3DXMATRIX m;
    // Starting from identity lets any null matrix drop out of the product. Row vectors on the left
    // mean world is applied first, then view, then projection.
    D3DXMatrixIdentity(&m);
    if (pWorld)
        m = *pWorld;
    if (pView)
        m *= *pView;
    if (pProjection)
        m *= *pProjection;
    return m;
}

} // namespace

D3DXVECTOR3* WINAPI D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                    const D3DVIEWPORT8* pViewport, const D3DXMATRIX* pProjection,
                                    const D3DXMATRIX* pView, const D3DXMATRIX* pWorld) {
    const D3DXMATRIX m = combined(pProjection, pView, pWorld);
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, pV, &m);
    if (pViewport) {
        // Maps x from [-1, 1] to [X, X + Width] and flips y, because screen y grows downward; z is
        // mapped into [MinZ, MaxZ]. Example: ndc.x 0 with X 0 and Width 640 gives 320. With no
        // viewport, the normalised coordinates are returned unchanged.
        ndc.x = pViewport->X + pViewport->Width * (1.0f + ndc.x) * 0.5f;
        ndc.y = pViewport->Y + pViewport->Height * (1.0f - ndc.y) * 0.5f;
        ndc.z = pViewport->MinZ + ndc.z * (pViewport->MaxZ - pViewport->MinZ);
    }
    *pOut = ndc;
    return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                      const D3DVIEWPORT8* pViewport, const D3DXMATRIX* pProjection,
                                      const D3DXMATRIX* pView, const D3DXMATRIX* pWorld) {
    D3DXMATRIX inverse;
    const D3DXMATRIX m = combined(pProjection, pView, pWorld);
    // A singular combined matrix makes the function return nullptr, and pOut is left unwritten.
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        return nullptr;
    D3DXVECTOR3 ndc = *pV;
    if (pViewport) {
        // These lines undo the viewport mapping of D3DXVec3Project step by step. Example: x 320 in
        // a 640-wide viewport at X 0 gives 0.
        ndc.x = 2.0f * (pV->x - pViewport->X) / pViewport->Width - 1.0f;
        ndc.y = 1.0f - 2.0f * (pV->y - pViewport->Y) / pViewport->Height;
        ndc.z = (pV->z - pViewport->MinZ) / (pViewport->MaxZ - pViewport->MinZ);
    }
    return D3DXVec3TransformCoord(pOut, &ndc, &inverse);
}

D3DXVECTOR4* WINAPI D3DXVec4Normalize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV) {
    const FLOAT length = D3DXVec4Length(pV);
    *pOut = length == 0.0f ? D3DXVECTOR4(0, 0, 0, 0) : *pV / length;
    return pOut;
}

D3DXVECTOR4* WINAPI D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV,
                                      const D3DXMATRIX* pM) {
    // Unlike D3DXVec3Transform, w comes from the input, so a w of 0 drops the translation row.
    const FLOAT x = pV->x, y = pV->y, z = pV->z, w = pV->w;
    *pOut = D3DXVECTOR4(x * pM->_11 + y * pM->_21 + z * pM->_31 + w * pM->_41,
                        x * pM->_12 + y * pM->_22 + z * pM->_32 + w * pM->_42,
                        x * pM->_13 + y * pM->_23 + z * pM->_33 + w * pM->_43,
                        x * pM->_14 + y * pM->_24 + z * pM->_34 + w * pM->_44);
    return pOut;
}
