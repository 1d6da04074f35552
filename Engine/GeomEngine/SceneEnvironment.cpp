/*
 * Copies the record's ambient colour and excluded names, then hands that colour to the scene and
 * to each geometry object that is not excluded.
 */
#include "Engine/GeomEngine/SceneEnvironment.h"

#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Scene.h"

SceneEnvironment::SceneEnvironment(const EnvironmentRecord& record)
    : m_ambient(record.ambient),
      m_excluded(record.excludedObjects.begin(), record.excludedObjects.end()) {}

void SceneEnvironment::Apply(Scene& scene,
                             const std::map<std::string, SceneObject*>& objects) const {
    scene.SetAmbientColor(m_ambient);
    for (const auto& [name, object] : objects) {
        // Only kGeometry objects are cast to GeomObject; lights, cameras and excluded names keep
        // their own ambient.
        if (object->Type() == SceneObject::kGeometry && !Excludes(name)) {
            static_cast<GeomObject*>(object)->SetAmbient(m_ambient);
        }
    }
}
