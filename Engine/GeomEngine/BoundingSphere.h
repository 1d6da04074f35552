// A sphere that encloses a mesh's vertices, in the mesh's own coordinates or
// carried into the world by an object's matrix; what culling tests against a
// view's frustum.
#pragma once

#include <d3d8types.h>

#include <cstddef>

struct BoundingSphere {
    D3DVECTOR centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

// The sphere about the centre of the positions' bounding box: positions are
// the first three floats of each vertex, stride bytes apart.
BoundingSphere BoundingSphereOf(const BYTE* vertices, size_t count, size_t stride);

// The sphere grown by margin and carried by a world matrix; its radius takes
// the matrix's largest axis scale, so a scaled or sheared object stays inside.
BoundingSphere TransformSphere(const BoundingSphere& sphere, float margin, const D3DMATRIX& world);
