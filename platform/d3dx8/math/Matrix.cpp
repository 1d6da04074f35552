// 4x4 matrix products, inverse and the builders of common transforms.
#include <d3dx8math.h>

// Row-major product: r[i][j] is row i of pM1 times column j of pM2. Building it in a local lets
// pOut be the same matrix as pM1 or pM2.
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1,
                                      const D3DXMATRIX* pM2) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] +
                        pM1->m[i][2] * pM2->m[2][j] + pM1->m[i][3] * pM2->m[3][j];
    *pOut = r;
    return pOut;
}

// Transposes the product pM1 · pM2, not the operands.
D3DXMATRIX* WINAPI D3DXMatrixMultiplyTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM1,
                                               const D3DXMATRIX* pM2) {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, pM1, pM2);
    return D3DXMatrixTranspose(pOut, &product);
}

// Also built in a local, so a matrix can be transposed into itself.
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = pM->m[j][i];
    *pOut = r;
    return pOut;
}

namespace {

// Cofactor expansion in double precision: the adjugate's first column gives
// the determinant as well.
struct Adjugate {
    // a holds the adjugate (transposed cofactors), so a divided by determinant is the inverse.
    double a[4][4];
    double determinant;
};

// Reads the 16 floats from _11 onward as m[4 * row + col] and works in double to limit
// cancellation in the determinant.
Adjugate adjugate(const D3DXMATRIX& mat) {
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = (&mat._11)[i];
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    Adjugate r;
    for (int i = 0; i < 16; ++i)
        r.a[i / 4][i % 4] = inv[i];
    // Expansion along the first row: m[k] times its cofactor, which sits at inv[4k] because inv is
    // transposed. For the identity only m[0] * inv[0] = 1 remains.
    r.determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    return r;
}

} // namespace

FLOAT WINAPI D3DXMatrixDeterminant(const D3DXMATRIX* pM) {
    return (FLOAT)adjugate(*pM).determinant;
}

D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM) {
    const Adjugate adj = adjugate(*pM);
    // The determinant is reported even when no inverse is written.
    if (pDeterminant)
        *pDeterminant = (FLOAT)adj.determinant;
    // An exactly zero, infinite or NaN determinant returns nullptr and leaves pOut untouched;
    // nearly singular matrices are still inverted.
    if (adj.determinant == 0.0 || !std::isfinite(adj.determinant))
        return nullptr;
    const double scale = 1.0 / adj.determinant;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            pOut->m[i][j] = (FLOAT)(adj.a[i][j] * scale);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
    *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

// Row vectors are transformed as v · M, so the translation sits in the fourth row.
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return pOut;
}

// With row vectors y' = y·c − z·s and z' = y·s + z·c; at 90° (0,1,0) maps to (0,0,1).
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle) {
    const FLOAT c = std::cos(Angle), s = std::sin(Angle);
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

// At 90°, (1,0,0) maps to (0,0,−1) and (0,0,1) to (1,0,0).
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle) {
    const FLOAT c = std::cos(Angle), s = std::sin(Angle);
    *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

// At 90°, (1,0,0) maps to (0,1,0).
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle) {
    const FLOAT c = std::cos(Angle), s = std::sin(Angle);
    *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

// The axis is normalised first, so its length does not matter; the matrix is c on the diagonal
// plus t times the axis outer product, with ±s times the axis components off the diagonal, laid
// out for row vectors.
D3DXMATRIX* WINAPI D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, FLOAT Angle) {
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, pV);
    const FLOAT c = std::cos(Angle), s = std::sin(Angle), t = 1.0f - c;
    *pOut = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                       t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                       t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0, //
                       0, 0, 0, 1);
    return pOut;
}

// The quaternion is not normalised here; only a unit quaternion gives a pure rotation.
D3DXMATRIX* WINAPI D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ) {
    const FLOAT x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
    *pOut = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                       2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                       2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, //
                       0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, FLOAT Yaw, FLOAT Pitch,
                                                  FLOAT Roll) {
    D3DXMATRIX roll, pitch, yaw;
    D3DXMatrixRotationZ(&roll, Roll);
    D3DXMatrixRotationX(&pitch, Pitch);
    D3DXMatrixRotationY(&yaw, Yaw);
    *pOut = roll * pitch * yaw;
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
                                            const D3DXQUATERNION* pScalingRotation,
                                            const D3DXVECTOR3* pScaling,
                                            const D3DXVECTOR3* pRotationCenter,
                                            const D3DXQUATERNION* pRotation,
                                            const D3DXVECTOR3* pTranslation) {
    // Null pointers stand for neutral parts: zero centres and translation, no rotation, no
    // scaling.
    const D3DXVECTOR3 zero(0, 0, 0);
    const D3DXVECTOR3 sc = pScalingCenter ? *pScalingCenter : zero;
    const D3DXVECTOR3 rc = pRotationCenter ? *pRotationCenter : zero;
    const D3DXVECTOR3 t = pTranslation ? *pTranslation : zero;

    // Each *= appends a step applied after the earlier ones: move the scaling centre to the
    // origin, undo the scaling rotation, scale, redo it, move to the rotation centre, rotate, then
    // move back and translate.
    D3DXMATRIX m, part;
    D3DXMatrixTranslation(&m, -sc.x, -sc.y, -sc.z);
    D3DXMATRIX scalingRotation;
    D3DXMatrixIdentity(&scalingRotation);
    if (pScalingRotation) {
        D3DXMatrixRotationQuaternion(&scalingRotation, pScalingRotation);
        m *= *D3DXMatrixTranspose(&part, &scalingRotation); // a rotation's inverse
    }
    if (pScaling)
        m *= *D3DXMatrixScaling(&part, pScaling->x, pScaling->y, pScaling->z);
    // Identity when no scaling rotation was given, so the step then changes nothing.
    m *= scalingRotation;
    m *= *D3DXMatrixTranslation(&part, sc.x - rc.x, sc.y - rc.y, sc.z - rc.z);
    if (pRotation)
        m *= *D3DXMatrixRotationQuaternion(&part, pRotation);
    m *= *D3DXMatrixTranslation(&part, rc.x + t.x, rc.y + t.y, rc.z + t.z);
    *pOut = m;
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTransformation2D(D3DXMATRIX* pOut, const D3DXVECTOR2* pScalingCenter,
                                              FLOAT ScalingRotation, const D3DXVECTOR2* pScaling,
                                              const D3DXVECTOR2* pRotationCenter, FLOAT Rotation,
                                              const D3DXVECTOR2* pTranslation) {
    // Places a 2D point in the z = 0 plane.
    const auto lift = [](const D3DXVECTOR2* v, FLOAT z) {
        return v ? D3DXVECTOR3(v->x, v->y, z) : D3DXVECTOR3(0, 0, z);
    };
    const auto aboutZ = [](FLOAT angle) {
        // Unit quaternion for a turn by angle about +Z.
        return D3DXQUATERNION(0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
    };
    const D3DXVECTOR3 sc = lift(pScalingCenter, 0), rc = lift(pRotationCenter, 0);
    const D3DXVECTOR3 t = lift(pTranslation, 0);
    // A z scale of 1 leaves z alone; a null pScaling means no scaling at all.
    const D3DXVECTOR3 s =
        pScaling ? D3DXVECTOR3(pScaling->x, pScaling->y, 1) : D3DXVECTOR3(1, 1, 1);
    const D3DXQUATERNION sr = aboutZ(ScalingRotation), r = aboutZ(Rotation);
    return D3DXMatrixTransformation(pOut, &sc, &sr, &s, &rc, &r, &t);
}

D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye,
                                      const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp) {
    D3DXVECTOR3 xaxis, yaxis, zaxis;
    // zaxis points from eye to target, xaxis is up × zaxis normalised and yaxis completes the
    // left-handed frame.
    const D3DXVECTOR3 forward = *pAt - *pEye;
    D3DXVec3Normalize(&zaxis, &forward);
    D3DXVec3Cross(&xaxis, pUp, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z,
                       zaxis.z, 0, -D3DXVec3Dot(&xaxis, pEye), -D3DXVec3Dot(&yaxis, pEye),
                       -D3DXVec3Dot(&zaxis, pEye), 1);
    return pOut;
}

// w and h are the view size at the near plane. Depth becomes q(z − zn) with w' = z, so after the
// divide zn maps to 0 and zf to 1; with zn = 1, zf = 11, q = 1.1 and z = 11 gives 11/11 = 1.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
    const FLOAT q = zf / (zf - zn);
    *pOut = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, q, 1, 0, 0, -q * zn, 0);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn,
                                              FLOAT zf) {
    // yScale is cot(fovy / 2); x uses yScale / Aspect, so a wider aspect narrows x and keeps the
    // vertical field.
    const FLOAT yScale = 1.0f / std::tan(fovy * 0.5f);
    const FLOAT q = zf / (zf - zn);
    *pOut = D3DXMATRIX(yScale / Aspect, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -q * zn, 0);
    return pOut;
}

// Centred box: x in [−w/2, w/2] maps to [−1, 1] and z in [zn, zf] to [0, 1]; with zn = 1, zf = 5,
// z = 3 gives (3 − 1)/4 = 0.5.
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
    *pOut =
        D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t,
                                              FLOAT zn, FLOAT zf) {
    *pOut = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
                       (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixReflect(D3DXMATRIX* pOut, const D3DXPLANE* pPlane) {
    D3DXPLANE p;
    // Normalising makes (a, b, c) a unit normal n, so the matrix is I − 2nnᵀ with −2d·n in the
    // last row; the plane (0, 1, 0, 0) flips only y.
    D3DXPlaneNormalize(&p, pPlane);
    *pOut = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.a * p.b, -2 * p.a * p.c, 0, //
                       -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.b * p.c, 0, //
                       -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0, //
                       -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
    return pOut;
}
