// Attaches a noise modifier to a geometry object's modifier list: each
// hierarchy update prepares the modifier and leaves the displacement at the
// process-wide modifier clock to the object's next draw, so that objects no
// pass draws cost nothing.
#pragma once

#include "Engine/GeomEngine/NoiseModifier.h"
#include "Engine/GeomEngine/SceneModifier.h"

class NoiseSceneModifier : public SceneModifier {
public:
    explicit NoiseSceneModifier(NoiseModifier& noise) : m_noise(noise) {}

    // Geometry objects only; others are left alone.
    void Apply(SceneObject& object) override;
    void ApplyDeferred(SceneObject& object) override;
    // Twice the amplitude's length: the gradient noise stays well inside
    // [-1, 1] and the distance weight is at most 1.
    float MaxDisplacement() const override;

    NoiseModifier& Noise() { return m_noise; }

private:
    NoiseModifier& m_noise;
    float m_clock = 0.0f;
    bool m_pending = false;
};
