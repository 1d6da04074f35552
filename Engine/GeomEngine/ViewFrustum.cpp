#include "Engine/GeomEngine/ViewFrustum.h"

#include <d3dx8math.h>

#include <cmath>

namespace {

// Scales the plane so that (a, b, c) has unit length: a point's value is
// then its distance.
void Normalise(float* plane) {
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length > 0.0f) {
        for (int k = 0; k < 4; ++k) {
            plane[k] /= length;
        }
    }
}

} // namespace

ViewFrustum::ViewFrustum(const D3DMATRIX& view, const D3DMATRIX& projection) {
    D3DXMATRIX m;
    const D3DXMATRIX v(view), p(projection);
    D3DXMatrixMultiply(&m, &v, &p);
    // Row vectors: clip = (x, y, z, 1) x m, so each clip coordinate is a
    // column of m.  Inside: -w <= x <= w, -w <= y <= w, 0 <= z <= w.
    const float col[4][4] = {{m._11, m._21, m._31, m._41},
                             {m._12, m._22, m._32, m._42},
                             {m._13, m._23, m._33, m._43},
                             {m._14, m._24, m._34, m._44}};
    for (int k = 0; k < 4; ++k) {
        m_planes[0][k] = col[3][k] + col[0][k];
        m_planes[1][k] = col[3][k] - col[0][k];
        m_planes[2][k] = col[3][k] + col[1][k];
        m_planes[3][k] = col[3][k] - col[1][k];
        m_planes[4][k] = col[2][k];
        m_planes[5][k] = col[3][k] - col[2][k];
    }
    for (int i = 0; i < 6; ++i) {
        Normalise(m_planes[i]);
    }
}

void ViewFrustum::AddPlane(const D3DXPLANE& plane) {
    float* added = m_planes[6];
    added[0] = plane.a, added[1] = plane.b, added[2] = plane.c, added[3] = plane.d;
    Normalise(added);
    m_count = 7;
}

bool ViewFrustum::Intersects(const BoundingSphere& sphere) const {
    const D3DVECTOR& c = sphere.centre;
    for (int i = 0; i < m_count; ++i) {
        const float* plane = m_planes[i];
        if (plane[0] * c.x + plane[1] * c.y + plane[2] * c.z + plane[3] < -sphere.radius) {
            return false;
        }
    }
    return true;
}
