// A scene object with geometry: mesh frames that own their meshes, the
// current mesh list (frame 0), lights that must not light it, visibility,
// an optional ambient colour of its own and its z-write setting.  It is also
// the vertex source its noise modifier displaces.
#pragma once

#include "Engine/GeomEngine/Mesh.h"
#include "Engine/GeomEngine/NoiseModifier.h"
#include "Engine/GeomEngine/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

class Scene;
class SceneLight;

class GeomObject : public SceneObject, public NoiseTarget {
public:
    struct MeshFrame {
        DWORD time = 0;
        std::vector<std::unique_ptr<Mesh>> meshes;
    };

    // A node without meshes (the scene root, grouping nodes).
    GeomObject(std::string name, const ObjectHeader& header);
    // Builds every mesh of every frame; materials come from the scene.
    GeomObject(const GeomObjectRecord& record, Scene& scene);
    ~GeomObject() override;

    DWORD Type() const override { return kGeometry; }
    bool HasGeometry() const override { return true; }
    bool IsTransparent() const override;
    // Draws mesh meshIndex of the current list with the object's world
    // matrix and render settings; excluding lights are off meanwhile.
    void Draw(IDirect3DDevice8* device, UINT meshIndex) override;
    bool IsVisible() const override { return m_visible; }

    const std::vector<Mesh*>& CurrentMeshes() const { return m_currentMeshes; }
    // The world-space sphere of mesh meshIndex, grown by how far the object's
    // modifiers can move its vertices (infinite radius when unbounded).
    BoundingSphere WorldBounds(UINT meshIndex) const;
    const std::vector<MeshFrame>& MeshFrames() const { return m_frames; }
    std::vector<MeshFrame>& MeshFrames() { return m_frames; }

    void SetVisibleFlag(bool visible) { m_visible = visible; }

    void AddExcludingLight(SceneLight* light);
    const std::vector<SceneLight*>& ExcludingLights() const { return m_excludingLights; }
    bool HasExcludingLights() const { return m_hasExcludingLights; }

    void SetAmbient(D3DCOLOR colour) {
        m_ambient = colour;
        m_ambientEnabled = true;
    }
    bool HasAmbient() const { return m_ambientEnabled; }
    D3DCOLOR Ambient() const { return m_ambient; }

    void SetZWrite(DWORD value) { m_zWrite = value; }
    DWORD ZWrite() const { return m_zWrite; }

    // NoiseTarget over the current meshes and their pool's vertex buffer.
    size_t MeshCount() const override { return m_currentMeshes.size(); }
    BYTE* LockVertices(size_t mesh, UINT& vertexCount, UINT& stride) override;
    void UnlockVertices(size_t mesh) override;

private:
    std::vector<MeshFrame> m_frames;
    std::vector<Mesh*> m_currentMeshes;
    std::vector<SceneLight*> m_excludingLights;
    bool m_hasExcludingLights = false;
    bool m_visible = true;
    bool m_ambientEnabled = false;
    D3DCOLOR m_ambient = 0;
    DWORD m_zWrite = TRUE;
};
