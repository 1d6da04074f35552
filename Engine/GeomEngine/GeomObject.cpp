/*
 * Builds a geometry object from its record and draws it one mesh at a time. The record constructor
 * creates every mesh of every frame with its material from the scene. It then points the current
 * list at the first frame's meshes, which the frames keep owning. Draw sets the world transform,
 * an optional ambient colour and z-write, then draws one mesh with the excluding lights switched
 * off. The vertex lock methods give a noise modifier the slice of its vertex buffer that belongs
 * to one current mesh.
 */
#include "Engine/GeomEngine/GeomObject.h"

#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneLight.h"

GeomObject::GeomObject(std::string name, const ObjectHeader& header)
    : SceneObject(std::move(name), header) {}

GeomObject::GeomObject(const GeomObjectRecord& record, Scene& scene)
    : SceneObject(record.name, record.header) {
    for (const MeshFrameRecord& frameRecord : record.frames) {
        MeshFrame frame;
        frame.time = frameRecord.time;
        for (const MeshRecord& meshRecord : frameRecord.meshes) {
            frame.meshes.push_back(std::make_unique<Mesh>(
                meshRecord, scene.MaterialFor(meshRecord.materialName), scene.Device()));
        }
        m_frames.push_back(std::move(frame));
    }
    // With no frames the current list stays empty, so Draw, IsTransparent and MeshCount see no
    // meshes.
    if (!m_frames.empty()) {
        for (const auto& mesh : m_frames.front().meshes) {
            m_currentMeshes.push_back(mesh.get());
        }
    }
}

GeomObject::~GeomObject() = default;

bool GeomObject::IsTransparent() const {
    // Only the first current mesh decides, and an object with no meshes counts as opaque.
    return !m_currentMeshes.empty() && m_currentMeshes.front()->IsTransparent();
}

void GeomObject::AddExcludingLight(SceneLight* light) {
    m_excludingLights.push_back(light);
    m_hasExcludingLights = true;
}

void GeomObject::Draw(IDirect3DDevice8* device, UINT meshIndex) {
    if (!m_visible || meshIndex >= m_currentMeshes.size()) {
        return;
    }
    if (HasDeferredModifierWork()) {
        ApplyDeferredModifierWork();
    }
    device->SetTransform(D3DTS_WORLD, &World());
    if (m_ambientEnabled) {
        device->SetRenderState(D3DRS_AMBIENT, m_ambient);
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, m_zWrite);
    // Excluding lights are off only while this mesh is drawn and are switched back on afterwards,
    // so they still light the rest of the scene.
    if (m_hasExcludingLights) {
        for (SceneLight* light : m_excludingLights) {
            light->Switch(false);
        }
        m_currentMeshes[meshIndex]->Draw(device);
        for (SceneLight* light : m_excludingLights) {
            light->Switch(true);
        }
    } else {
        m_currentMeshes[meshIndex]->Draw(device);
    }
}

BoundingSphere GeomObject::WorldBounds(UINT meshIndex) const {
    float margin = 0.0f;
    // Margins add up. Two modifiers that can each move vertices 0.5 units give a margin of 1.0.
    for (const SceneModifier* modifier : Modifiers()) {
        margin += modifier->MaxDisplacement();
    }
    return TransformSphere(m_currentMeshes.at(meshIndex)->Bounds(), margin, World());
}

BYTE* GeomObject::LockVertices(size_t mesh, UINT& vertexCount, UINT& stride) {
    Mesh& target = *m_currentMeshes.at(mesh);
    IDirect3DVertexBuffer8* buffer = target.VertexBuffer();
    if (buffer == nullptr) {
        return nullptr;
    }
    BYTE* data = nullptr;
    // The lock covers only this mesh's vertices, starting at stride times base vertex. Example:
    // 32-byte vertices from base 100, count 50, lock bytes 3200 to 4799.
    if (FAILED(buffer->Lock(target.VertexSize() * target.BaseVertex(),
                            target.VertexSize() * target.VertexCount(), &data, 0))) {
        return nullptr;
    }
    // The out values are written only on success; on a null return they keep their previous
    // values.
    vertexCount = target.VertexCount();
    stride = target.VertexSize();
    return data;
}

void GeomObject::UnlockVertices(size_t mesh) {
    if (IDirect3DVertexBuffer8* buffer = m_currentMeshes.at(mesh)->VertexBuffer()) {
        buffer->Unlock();
    }
}
