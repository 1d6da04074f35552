/*
 * Builds a Pond from the first current mesh of a geometry node, with the node's world matrix and
 * material. Refraction uses the diffuse map, or the diffuse-alpha map when the diffuse map has no
 * frames.
 */
#include "Engine/Effects/ScenePond.h"

#include "Engine/Effects/PondErrors.h"
#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Material.h"

EffectMap& RefractionSourceMap(Material& material) {
    if (material.Diffuse().FrameCount() > 0)
        return material.Diffuse();
    return material.DiffuseAlpha();
}

std::unique_ptr<Pond> CreatePond(IDirect3DDevice8* device, GeomObject& node, Material& material,
                                 bool reflection, bool refraction) {
    // Logs and returns null when there is no mesh.
    if (node.CurrentMeshes().empty()) {
        LogPondError(PondErrorLine::kNoMesh);
        return nullptr;
    }
    const Mesh& mesh = *node.CurrentMeshes().front();
    auto pond = std::make_unique<Pond>(device, node.World(), material.LightingMaterial(),
                                       RefractionSourceMap(material), reflection, refraction);
    const PondMesh source{mesh.Vertices().data(), mesh.VertexCount(), mesh.VertexSize(),
                          mesh.Indices().data(), mesh.IndexCount()};
    // On failure the unique_ptr destroys the pond and null is returned.
    if (FAILED(pond->Create(source)))
        return nullptr;
    return pond;
}
