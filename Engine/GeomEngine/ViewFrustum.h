// The six planes of what a view and projection can show, taken from their
// product, so culling agrees with the clip volume the device draws in
// (depth 0 to w), mirrored views included.
#pragma once

#include "Engine/GeomEngine/BoundingSphere.h"

#include <d3d8types.h>
#include <d3dx8math.h>

class ViewFrustum {
public:
    ViewFrustum(const D3DMATRIX& view, const D3DMATRIX& projection);

    // A further bound: the view also ends at a x + b y + c z + d = 0, keeping
    // the side where that is positive (one such plane at most).
    void AddPlane(const D3DXPLANE& plane);

    // False only when the sphere lies wholly outside one of the planes.
    bool Intersects(const BoundingSphere& sphere) const;

private:
    // a x + b y + c z + d >= 0 inside, (a, b, c) of unit length.
    float m_planes[7][4];
    int m_count = 6;
};
