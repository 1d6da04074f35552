#include "Engine/GeomEngine/NoiseSceneModifier.h"

#include "Engine/GeomEngine/GeomObject.h"

#include <cmath>

void NoiseSceneModifier::Apply(SceneObject& object) {
    if (object.Type() == SceneObject::kGeometry) {
        m_noise.Apply(static_cast<GeomObject&>(object), SceneModifier::Clock());
    }
}

float NoiseSceneModifier::MaxDisplacement() const {
    const float* a = m_noise.GetSettings().amplitude;
    return 2.0f * std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
