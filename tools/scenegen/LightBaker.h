// Bakes light maps: a direct sun term with soft shadows (a few rays spread
// over the sun's disc) and sky light with ambient occlusion (rays over the
// hemisphere), cast against the scene's own triangles.  Texel value 0.5 means
// "as the diffuse texture" under the engine's 2× modulation.
#pragma once

#include "tools/imagegen/Image.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/Occluders.h"

#include <d3dx8math.h>

namespace scenegen {

struct LightSetup {
    Vec3 toSun{-0.868f, -0.360f, 0.342f}; // unit, towards the sun
    imagegen::Rgba sunColor{1.0f, 0.93f, 0.80f, 1};
    imagegen::Rgba skyColor{0.72f, 0.84f, 1.0f, 1};
    float sunStrength = 1.05f;
    float skyStrength = 0.55f;
    int sunRays = 6;
    int skyRays = 16;
    float occlusionDistance = 400; // sky rays look this far
};

class LightBaker {
public:
    LightBaker(const Occluders& occluders, LightSetup setup) : m_occ(occluders), m_setup(setup) {}

    // The light map of the patches placed by `world`; triangles of
    // `ignoreGroup` cast no shadow on it.
    imagegen::Image Bake(const std::vector<LightPatch>& patches, const D3DXMATRIX& world, int size,
                         int ignoreGroup = -1) const;

private:
    const Occluders& m_occ;
    LightSetup m_setup;
    imagegen::Rgba Shade(Vec3 p, Vec3 n, uint32_t seed, int ignoreGroup) const;
};

} // namespace scenegen
