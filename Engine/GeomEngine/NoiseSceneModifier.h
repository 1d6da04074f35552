// Attaches a noise modifier to a geometry object's modifier list: each
// hierarchy update displaces the object's current meshes at the process-wide
// modifier clock.
#pragma once

#include "Engine/GeomEngine/NoiseModifier.h"
#include "Engine/GeomEngine/SceneModifier.h"

class NoiseSceneModifier : public SceneModifier {
public:
    explicit NoiseSceneModifier(NoiseModifier& noise) : m_noise(noise) {}

    // Geometry objects only; others are left alone.
    void Apply(SceneObject& object) override;
    // Twice the amplitude's length: the gradient noise stays well inside
    // [-1, 1] and the distance weight is at most 1.
    float MaxDisplacement() const override;

    NoiseModifier& Noise() { return m_noise; }

private:
    NoiseModifier& m_noise;
};
