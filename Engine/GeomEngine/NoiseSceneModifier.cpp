#include "Engine/GeomEngine/NoiseSceneModifier.h"

#include "Engine/GeomEngine/GeomObject.h"

void NoiseSceneModifier::Apply(SceneObject& object) {
    if (object.Type() == SceneObject::kGeometry) {
        // Preparing here keeps the phases' draw from the generator in
        // hierarchy order, whenever and whether the object is drawn.
        m_noise.Prepare(static_cast<GeomObject&>(object));
        m_clock = SceneModifier::Clock();
        m_pending = true;
        object.DeferModifierWork();
    }
}

void NoiseSceneModifier::ApplyDeferred(SceneObject& object) {
    if (m_pending && object.Type() == SceneObject::kGeometry) {
        m_pending = false;
        m_noise.Apply(static_cast<GeomObject&>(object), m_clock);
    }
}

float NoiseSceneModifier::MaxDisplacement() const {
    return 2.0f * m_noise.AmplitudeLength();
}
