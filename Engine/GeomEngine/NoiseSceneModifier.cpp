#include "Engine/GeomEngine/NoiseSceneModifier.h"

#include "Engine/GeomEngine/GeomObject.h"

void NoiseSceneModifier::Apply(SceneObject& object) {
    if (object.Type() == SceneObject::kGeometry) {
        m_noise.Apply(static_cast<GeomObject&>(object), SceneModifier::Clock());
    }
}

float NoiseSceneModifier::MaxDisplacement() const {
    return 2.0f * m_noise.AmplitudeLength();
}
