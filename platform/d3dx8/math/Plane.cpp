// Planes from points and normals.
#include <d3dx8math.h>

// Divides all four coefficients by the length of the normal (a, b, c), so d becomes the signed
// distance from the origin. A zero normal gives the all-zero plane instead of a division by zero.
// Example: (0, 0, 2, 4) becomes (0, 0, 1, 2).
D3DXPLANE* WINAPI D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
    const FLOAT length = std::sqrt(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c);
    if (length == 0.0f)
        *pOut = D3DXPLANE(0, 0, 0, 0);
    else
        *pOut = D3DXPLANE(pP->a / length, pP->b / length, pP->c / length, pP->d / length);
    return pOut;
}

// Setting d to -dot(point, normal) makes a·x + b·y + c·z + d zero at the point. The normal is
// stored as given and is not normalised here.
D3DXPLANE* WINAPI D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint,
                                           const D3DXVECTOR3* pNormal) {
    *pOut = D3DXPLANE(pNormal->x, pNormal->y, pNormal->z, -D3DXVec3Dot(pPoint, pNormal));
    return pOut;
}

D3DXPLANE* WINAPI D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1,
                                      const D3DXVECTOR3* pV2, const D3DXVECTOR3* pV3) {
    // The winding V1, V2, V3 decides which way the normal points. Collinear points give a zero
    // cross product, which D3DXVec3Normalize turns into the zero vector, so the plane comes out
    // all zero.
    const D3DXVECTOR3 e1 = *pV2 - *pV1, e2 = *pV3 - *pV1;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &e1, &e2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(pOut, pV1, &normal);
}
