/*
 * Makes a geometry object's meshes follow the pond's wave height. The first Apply records each
 * vertex's position from the meshes' stored vertex data; every call then locks each mesh's vertex
 * buffer and writes only the z float at byte offset 8.
 */
#include "Engine/Effects/PondSurfaceModifier.h"

#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/GeomObject.h"

#include <algorithm>
#include <cstring>

void PondSurfaceModifier::Apply(SceneObject& object) {
    if (object.Type() != SceneObject::kGeometry)
        return;
    GeomObject& geometry = static_cast<GeomObject&>(object);
    const std::vector<Mesh*>& meshes = geometry.CurrentMeshes();

    if (!m_Saved) {
        // From the meshes' own copies, which hold the positions as loaded.
        for (const Mesh* mesh : meshes) {
            // Takes a vertex's first twelve bytes as its position.
            std::vector<D3DXVECTOR3>& positions = m_Positions.emplace_back(mesh->VertexCount());
            for (UINT i = 0; i < mesh->VertexCount(); ++i)
                std::memcpy(&positions[i], mesh->Vertices().data() + i * mesh->VertexSize(),
                            sizeof(D3DXVECTOR3));
        }
        m_Saved = true;
    }

    // Meshes that appear after the first call are never recorded and so are skipped.
    const size_t count = std::min(meshes.size(), m_Positions.size());
    for (size_t m = 0; m < count; ++m) {
        UINT vertexCount = 0, stride = 0;
        BYTE* vertices = geometry.LockVertices(m, vertexCount, stride);
        // A mesh whose lock fails is skipped this call.
        if (!vertices)
            continue;
        const std::vector<D3DXVECTOR3>& positions = m_Positions[m];
        const UINT n = std::min<UINT>(vertexCount, static_cast<UINT>(positions.size()));
        for (UINT i = 0; i < n; ++i) {
            const D3DXVECTOR3& p = positions[i];
            // The pond's height plus the offset replaces z instead of being added to it.
            const float z = m_Pond.heightAt(p.x, p.y, p.z) + m_Offset;
            std::memcpy(vertices + i * stride + 2 * sizeof(float), &z, sizeof z);
        }
        geometry.UnlockVertices(m);
    }
}
