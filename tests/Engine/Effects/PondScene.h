// Scenes built in code for the pond tests: a camera looking from an eye
// point at a target, and geometry objects from mesh records.
#pragma once

#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneCamera.h"
#include "tests/Engine/Effects/WaterGrid.h"

#include <d3dx8math.h>

#include <memory>
#include <string>

// The world matrix of a scene camera at eye looking at target with z up: the
// scene's cameras look along their local -z with y up, x to the right, in a
// right-handed frame.
inline D3DMATRIX CameraWorld(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    D3DXVECTOR3 forward = target - eye, right, up;
    const D3DXVECTOR3 zUp(0, 0, 1);
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&right, &forward, &zUp);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &right, &forward);
    D3DMATRIX m{};
    m._11 = right.x, m._12 = right.y, m._13 = right.z;
    m._21 = up.x, m._22 = up.y, m._23 = up.z;
    m._31 = -forward.x, m._32 = -forward.y, m._33 = -forward.z;
    m._41 = eye.x, m._42 = eye.y, m._43 = eye.z, m._44 = 1.0f;
    return m;
}

// Adds a camera (field of view 1 radian, square aspect) and makes it active.
inline SceneCamera& AddCamera(Scene& scene, const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    CameraRecord record;
    record.name = "Camera01";
    record.header = StillAt(CameraWorld(eye, target));
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.1f, 100.0f);
    record.projection = projection;
    auto& camera =
        static_cast<SceneCamera&>(scene.AddObject(std::make_unique<SceneCamera>(record)));
    scene.SetActiveCamera(&camera);
    return camera;
}

// Adds a geometry object with one mesh at a still world matrix; the mesh's
// material must already be in the scene (or the name empty).
inline GeomObject& AddGeometry(Scene& scene, const std::string& name, const MeshRecord& mesh,
                               const D3DMATRIX& world) {
    GeomObjectRecord record;
    record.name = name;
    record.header = StillAt(world);
    record.frames.push_back({0, {mesh}});
    return static_cast<GeomObject&>(scene.AddObject(std::make_unique<GeomObject>(record, scene)));
}
