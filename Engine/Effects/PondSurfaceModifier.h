// Lets a floating mesh (the foam) ride the pond's waves: every hierarchy
// update sets each vertex's height to the pond's wave height at the
// vertex's original position, plus an offset.
#pragma once

#include "Engine/GeomEngine/SceneModifier.h"

#include <d3dx8math.h>

#include <vector>

class Pond;

class PondSurfaceModifier : public SceneModifier {
public:
    explicit PondSurfaceModifier(Pond& pond, float offset = 0.0f)
        : m_Pond(pond), m_Offset(offset) {}

    // Geometry objects only.  The first call keeps the positions of every
    // vertex of every current mesh; the waves are read at those.
    void Apply(SceneObject& object) override;

private:
    Pond& m_Pond;
    float m_Offset;
    bool m_Saved = false;
    std::vector<std::vector<D3DXVECTOR3>> m_Positions; // per mesh, per vertex
};
