/*
 * Computes a sphere around a mesh's interleaved vertex positions in two passes, and carries such a
 * sphere through a world matrix. The centre is the midpoint of the axis-aligned box, and the
 * radius reaches the farthest vertex from that centre. This encloses every vertex but need not be
 * the smallest such sphere. TransformSphere scales the radius by the matrix's stretch so the
 * result still encloses the transformed vertices.
 */
#include "Engine/GeomEngine/BoundingSphere.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

BoundingSphere BoundingSphereOf(const BYTE* vertices, size_t count, size_t stride) {
    // Null, empty or too-narrow input gives the default sphere at the origin with radius 0.
    if (vertices == nullptr || count == 0 || stride < sizeof(D3DVECTOR)) {
        return {};
    }
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < count; ++i) {
        float p[3];
        // memcpy reads the three floats without assuming each stride lands on float alignment.
        std::memcpy(p, vertices + i * stride, sizeof p);
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    }
    BoundingSphere sphere;
    sphere.centre = {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f,
                     (low[2] + high[2]) * 0.5f};
    float largest = 0.0f;
    // Example: for points (0,0,0), (2,0,0) and (0,2,0), the centre is (1,1,0). Every squared
    // distance is 2, so the radius is about 1.414.
    for (size_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, vertices + i * stride, sizeof p);
        const float dx = p[0] - sphere.centre.x, dy = p[1] - sphere.centre.y,
                    dz = p[2] - sphere.centre.z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    sphere.radius = std::sqrt(largest);
    return sphere;
}

BoundingSphere TransformSphere(const BoundingSphere& sphere, float margin, const D3DMATRIX& m) {
    const D3DVECTOR& c = sphere.centre;
    BoundingSphere out;
    // Row-vector convention: the centre is taken as (x, y, z, 1) times the matrix, so the fourth
    // row adds the translation.
    out.centre = {c.x * m._11 + c.y * m._21 + c.z * m._31 + m._41,
                  c.x * m._12 + c.y * m._22 + c.z * m._32 + m._42,
                  c.x * m._13 + c.y * m._23 + c.z * m._33 + m._43};
    // Rows are the images of the unit axes.  With orthogonal rows (rotation
    // and scale, what scene transforms are) the longest row is the largest
    // stretch; otherwise the Frobenius norm bounds it.
    const float rows[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
    float length2[3];
    for (int i = 0; i < 3; ++i) {
        length2[i] = rows[i][0] * rows[i][0] + rows[i][1] * rows[i][1] + rows[i][2] * rows[i][2];
    }
    bool orthogonal = true;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float dot =
            rows[i][0] * rows[j][0] + rows[i][1] * rows[j][1] + rows[i][2] * rows[j][2];
        // The pairs (0,1), (1,2) and (2,0) cover all three pairs. The tolerance is relative to the
        // row lengths, so the test behaves the same at any scale.
        orthogonal = orthogonal && std::fabs(dot) <= 1e-4f * std::sqrt(length2[i] * length2[j]);
    }
    // Example: scales 2, 3 and 1 on the axes give squared lengths 4, 9 and 1, which are
    // orthogonal, so the scale is 3. The sheared fallback is never smaller than the longest row.
    const float scale = orthogonal ? std::sqrt(std::max({length2[0], length2[1], length2[2]}))
                                   : std::sqrt(length2[0] + length2[1] + length2[2]);
    // The margin is added in object units before scaling, so it grows with the object.
    out.radius = (sphere.radius + margin) * scale;
    return out;
}
