// Told of each mesh a scene draws, just before and just after its object's
// Draw; benchmarks attribute the device's work to materials through it.
#pragma once

#include <d3d8.h>

class GeomObject;

class SceneDrawObserver {
public:
    virtual ~SceneDrawObserver() = default;
    virtual void MeshBegins(const GeomObject& object, UINT mesh) = 0;
    virtual void MeshEnds(const GeomObject& object, UINT mesh) = 0;
};
