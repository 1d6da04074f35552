/*
 * Builds a drawable mesh from a scene record and draws it through Direct3D 8. Construction copies
 * the record, computes the bounds and has the FVF's vertex pool and the shared index buffer place
 * the data, which records where it sits. Destruction undoes this and frees the shared index buffer
 * with the last mesh. Draw reads those placements and lets the material set up each pass.
 */
#include "Engine/GeomEngine/Mesh.h"

#include "Engine/GeomEngine/FvfVertexSize.h"
#include "Engine/GeomEngine/SharedIndexBuffer.h"
#include "Engine/GeomEngine/VertexPool.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kMeshSource = ".\\Engine\\GeomEngine\\Mesh";

// What a mesh without material is drawn with: plain white, lit.
D3DMATERIAL8 DefaultMaterial() {
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return material;
}

} // namespace

void Mesh::LogError(UINT line) {
    WriteErrorSite(g_Log, kMeshSource, line);
}

Mesh::Mesh(const MeshRecord& record, MeshMaterial* material, IDirect3DDevice8* device)
    : m_vertices(record.vertices), m_indices(record.indices), m_vertexCount(record.vertexCount),
      m_triangleCount(record.TriangleCount()), m_fvf(record.fvf),
      m_vertexSize(FvfVertexSize(record.fvf)) {
    // Only whole vertices present in the data are bounded: 1200 bytes at a 32-byte stride give 37,
    // so a count of 40 becomes 37; the max with 1 avoids dividing by a zero stride.
    m_bounds = BoundingSphereOf(
        m_vertices.data(),
        std::min<size_t>(m_vertexCount, m_vertices.size() / std::max(m_vertexSize, 1u)),
        m_vertexSize);
    SetMaterial(material);
    VertexPool::ForFvf(m_fvf).Place(*this, device);
    SharedIndexBuffer::Place(*this, device);
    SharedIndexBuffer::AddMesh();
}

Mesh::~Mesh() {
    // The count drops before the check below, so the last mesh destroyed finds zero and releases
    // the shared buffer.
    SharedIndexBuffer::RemoveMesh();
    // Find, unlike ForFvf, yields null when no pool of this format exists, and then there is
    // nothing to remove.
    if (VertexPool* pool = VertexPool::Find(m_fvf)) {
        pool->Remove(*this);
    }
    if (SharedIndexBuffer::LiveMeshes() == 0) {
        SharedIndexBuffer::Release();
    }
}

void Mesh::SetMaterial(MeshMaterial* material) {
    m_material = material;
    m_transparent = material != nullptr && material->IsTransparent();
    m_colorKey = material != nullptr && material->IsColorKeyed();
}

HRESULT Mesh::CopyVerticesInto(IDirect3DVertexBuffer8* buffer) const {
    D3DVERTEXBUFFER_DESC desc{};
    HRESULT hr = buffer->GetDesc(&desc);
    if (FAILED(hr)) {
        return hr;
    }
    const UINT bufferStride = FvfVertexSize(desc.FVF);
    BYTE* data = nullptr;
    hr = buffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        return hr;
    }
    if (bufferStride == m_vertexSize) {
        // Equal strides copy at once, capped at the smaller size so neither side is overrun.
        std::memcpy(data, m_vertices.data(),
                    std::min<size_t>(m_vertices.size(), static_cast<size_t>(desc.Size)));
    } else {
        // Unequal strides copy vertex by vertex the bytes both layouts share: with 32-byte mesh
        // vertices and a 24-byte buffer, the first 24 bytes of each go in and fit is desc.Size /
        // 24; a buffer stride of 0 copies nothing but still unlocks.
        const UINT width = std::min(bufferStride, m_vertexSize);
        const UINT fit = bufferStride == 0 ? 0 : desc.Size / bufferStride;
        for (UINT i = 0; i < std::min(m_vertexCount, fit); ++i) {
            std::memcpy(data + static_cast<size_t>(i) * bufferStride,
                        m_vertices.data() + static_cast<size_t>(i) * m_vertexSize, width);
        }
    }
    return buffer->Unlock();
}

HRESULT Mesh::CopyIndicesInto(IDirect3DIndexBuffer8* buffer) const {
    D3DINDEXBUFFER_DESC desc{};
    HRESULT hr = buffer->GetDesc(&desc);
    if (FAILED(hr)) {
        return hr;
    }
    BYTE* data = nullptr;
    hr = buffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        return hr;
    }
    std::memcpy(data, m_indices.data(),
                std::min<size_t>(m_indices.size() * sizeof(WORD), static_cast<size_t>(desc.Size)));
    return buffer->Unlock();
}

UINT Mesh::PreparePassCount(IDirect3DDevice8* device) {
    // Without an effect, applying pass 0 lets the material build it; the check is then repeated,
    // and a material still without an effect yields 0 passes, so Draw issues no draw for it.
    if (!m_material->HasEffect()) {
        m_material->Apply(device, 0);
    }
    return m_material->HasEffect() ? m_material->PassCount() : 0;
}

void Mesh::Draw(IDirect3DDevice8* device) {
    IDirect3DIndexBuffer8* indexBuffer = SharedIndexBuffer::Buffer();
    // A mesh whose buffers could not be made has nothing to draw from.
    if (m_vertexBuffer == nullptr || indexBuffer == nullptr || !m_indexPlaced ||
        m_triangleCount == 0) {
        return;
    }
    // The base vertex goes with the indices, so the mesh's indices stay relative to its own first
    // vertex in the pool.
    device->SetIndices(indexBuffer, m_baseVertex);
    device->SetStreamSource(0, m_vertexBuffer, m_vertexSize);
    device->SetVertexShader(m_fvf);

    auto drawOnce = [&] {
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_vertexCount, m_startIndex,
                                     m_triangleCount);
    };

    if (m_material == nullptr) {
        const D3DMATERIAL8 plain = DefaultMaterial();
        device->SetMaterial(&plain);
        // Untextured: the lit vertex colour alone.
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetRenderState(D3DRS_CULLMODE,
                               m_cullOverride != 0 ? m_cullOverride : DWORD{D3DCULL_CCW});
        drawOnce();
        return;
    }

    const UINT passes = PreparePassCount(device);
    if (m_transparent && m_cullOverride == 0) {
        for (UINT pass = 0; pass < passes; ++pass) {
            m_material->Apply(device, pass);
            // The cull mode is set after Apply, which sets its own, so that clockwise faces are
            // dropped and only back faces draw; CCW is restored before the front-face passes.
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            drawOnce();
        }
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    for (UINT pass = 0; pass < passes; ++pass) {
        m_material->Apply(device, pass);
        // An override is likewise set after each Apply so the material's cull mode does not
        // replace it.
        if (m_cullOverride != 0) {
            device->SetRenderState(D3DRS_CULLMODE, m_cullOverride);
        }
        drawOnce();
    }
}
