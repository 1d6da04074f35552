/*
 * Matrix helpers over D3DMATRIX's row-major m[4][4]: a plain product, the normal matrix from
 * cofactors of the upper 3x3 block, and a row-vector transform.
 */
#include "MatrixMath.h"

#include <cmath>

namespace d3d8gl {

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // r = a * b in row-vector form, so a vector is transformed by a first and then by
                // b.
                sum += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    return r;
}

D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    D3DMATRIX r{};
    r._11 = r._22 = r._33 = r._44 = 1.0f;
    const float(&a)[4][4] = m.m;
    // Cofactors of the 3x3 block; the inverse transpose is cofactor / determinant.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float c10 = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    const float c11 = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    const float c12 = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    const float c20 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    const float c21 = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    const float c22 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // c[i][j] is the signed cofactor of element (i, j); the determinant expands along row 0. The
    // inverse is the transposed cofactor matrix over det, so the inverse transpose is the cofactor
    // matrix over det. Example: uniform scale 2 gives det 8 and diagonal cofactors 4, so the
    // result has 0.5 on the diagonal.
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // A block this close to singular returns r as built above, the identity.
    if (std::fabs(det) < 1e-30f) {
        return r;
    }
    const float inv = 1.0f / det;
    const float c[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = c[i][j] * inv;
        }
    }
    return r;
}

void TransformVector(const D3DMATRIX& m, const float in[4], float out[4]) {
    for (int j = 0; j < 4; ++j) {
        // out[j] is the input dotted with column j, so row 3 (translation) counts only as much as
        // in[3].
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
    }
}

} // namespace d3d8gl
