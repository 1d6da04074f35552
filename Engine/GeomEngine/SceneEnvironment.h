// The ambient environment of a scene file: the colour its "Env" record gives
// the scene, and the geometry objects that keep out of it.  Applied once the
// objects of the file are in the scene.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"

#include <map>
#include <set>
#include <string>

class Scene;
class SceneObject;

class SceneEnvironment {
public:
    explicit SceneEnvironment(const EnvironmentRecord& record);

    D3DCOLOR Ambient() const { return m_ambient; }
    // Whether the record names the object as one that does not receive the
    // ambient colour.  Names match byte for byte.
    bool Excludes(const std::string& objectName) const { return m_excluded.contains(objectName); }

    // Sets the scene's ambient colour, then gives every geometry object of
    // objects (the file's objects by name) that is not excluded that colour as
    // its own ambient.  Excluded names that are no geometry object of the file
    // are passed over.
    void Apply(Scene& scene, const std::map<std::string, SceneObject*>& objects) const;

private:
    D3DCOLOR m_ambient;
    std::set<std::string> m_excluded;
};
