/*
 * Builds a light from its record and, while enabled, keeps its Direct3D position on its world
 * translation and switches it at the device.
 */
#include "Engine/GeomEngine/SceneLight.h"

SceneLight::SceneLight(const LightRecord& record)
    : SceneObject(record.name, record.header), m_light(record.light),
      m_exclusionNames(record.excludedObjects) {}

void SceneLight::UpdateTransform(const D3DMATRIX& parentWorld) {
    // A disabled light skips the base update, so its world and position stay as they were.
    if (!m_enabled) {
        return;
    }
    SceneObject::UpdateTransform(parentWorld);
    m_light.Position = WorldPosition();
}

void SceneLight::Switch(bool on) {
    if (m_enabled && m_device != nullptr && m_hardwareIndex >= 0) {
        m_device->LightEnable(static_cast<DWORD>(m_hardwareIndex), on ? TRUE : FALSE);
    }
}
