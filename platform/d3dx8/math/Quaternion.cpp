// Quaternion products, normalisation, conversions and interpolation.
#include <d3dx8math.h>

D3DXQUATERNION* WINAPI D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                              const D3DXQUATERNION* pQ2) {
    // Q1 * Q2 rotates by Q1 first, then by Q2: the Hamilton product Q2 Q1.
    const D3DXQUATERNION a = *pQ1, b = *pQ2;
    *pOut = D3DXQUATERNION(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
                           b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
                           b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w,
                           b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
    return pOut;
}

D3DXQUATERNION* WINAPI D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
    const FLOAT length = D3DXQuaternionLength(pQ);
    *pOut = length == 0.0f ? D3DXQUATERNION(0, 0, 0, 0) : *pQ / length;
    return pOut;
}

D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV,
                                                  FLOAT Angle) {
    D3DXVECTOR3 axis;
    // Normalising the axis makes the result a unit quaternion for any non-zero axis length.
    // Example: Angle π about (0, 0, 2) gives about (0, 0, 1, 0), since cos(π/2) is close to 0.
    D3DXVec3Normalize(&axis, pV);
    const FLOAT s = std::sin(Angle * 0.5f);
    *pOut = D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(Angle * 0.5f));
    return pOut;
}

D3DXQUATERNION* WINAPI D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM) {
    const D3DXMATRIX& m = *pM;
    const FLOAT trace = m._11 + m._22 + m._33;
    // Each branch divides by an s built from the largest available square root, which keeps the
    // divisor away from zero. With a positive trace, s is 4w. Example: the identity has trace 3,
    // so s = 4 and the result is (0, 0, 0, 1).
    if (trace > 0.0f) {
        const FLOAT s = 2.0f * std::sqrt(trace + 1.0f);
        *pOut = D3DXQUATERNION((m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s,
                               0.25f * s);
    } else if (m._11 >= m._22 && m._11 >= m._33) {
        const FLOAT s = 2.0f * std::sqrt(1.0f + m._11 - m._22 - m._33);
        *pOut = D3DXQUATERNION(0.25f * s, (m._12 + m._21) / s, (m._13 + m._31) / s,
                               (m._23 - m._32) / s);
    } else if (m._22 >= m._33) {
        const FLOAT s = 2.0f * std::sqrt(1.0f + m._22 - m._11 - m._33);
        *pOut = D3DXQUATERNION((m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s,
                               (m._31 - m._13) / s);
    } else {
        const FLOAT s = 2.0f * std::sqrt(1.0f + m._33 - m._11 - m._22);
        *pOut = D3DXQUATERNION((m._13 + m._31) / s, (m._23 + m._32) / s, 0.25f * s,
                               (m._12 - m._21) / s);
    }
    return pOut;
}

D3DXQUATERNION* WINAPI D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                           const D3DXQUATERNION* pQ2, FLOAT t) {
    FLOAT dot = D3DXQuaternionDot(pQ1, pQ2);
    FLOAT sign = 1.0f;
    // A negative dot means Q2 lies on the far side of the sphere. Negating its weight (and the
    // dot) makes the interpolation follow the shorter arc.
    if (dot < 0.0f) {
        sign = -1.0f;
        dot = -dot;
    }
    FLOAT w1 = 1.0f - t, w2 = t;
    // Nearly parallel quaternions interpolate linearly: sin(theta) is too small
    // to divide by.
    if (1.0f - dot > 0.001f) {
        const FLOAT theta = std::acos(dot);
        const FLOAT sinTheta = std::sin(theta);
        // Example: with dot 0 (theta = π/2) and t = 0.5, both weights are sin(π/4) / 1 ≈ 0.707.
        w1 = std::sin(theta * (1.0f - t)) / sinTheta;
        w2 = std::sin(theta * t) / sinTheta;
    }
    *pOut = *pQ1 * w1 + *pQ2 * (sign * w2);
    return pOut;
}
