// One drawable triangle list of a geometry object.  Its vertices live in the
// vertex pool of its format and its indices in the shared index buffer; the
// mesh keeps CPU copies of both and where they sit in the buffers.
#pragma once

#include "Engine/GeomEngine/BoundingSphere.h"
#include "Engine/GeomEngine/MeshMaterial.h"
#include "Engine/GeomEngine/SceneRecords.h"

#include <d3d8.h>

#include <vector>

class Mesh {
public:
    // Failure sites of the buffer code, as they appear in the log.
    enum LogLine : UINT {
        kVertexReleaseLine = 165,
        kVertexCreateLine = 181,
        kIndexReleaseLine = 257,
        kIndexCreateLine = 272,
    };
    static void LogError(UINT line);

    // Copies the record's data, takes the material (may be null) and places
    // vertices and indices into the process-wide buffers.
    Mesh(const MeshRecord& record, MeshMaterial* material, IDirect3DDevice8* device);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // One indexed draw per pass of the material's effect; a transparent mesh
    // without cull override draws its back faces first.
    void Draw(IDirect3DDevice8* device);

    MeshMaterial* Material() const { return m_material; }
    void SetMaterial(MeshMaterial* material);

    // Writes the vertices at the start of the buffer, converting the stride
    // to the buffer's vertex size.
    HRESULT CopyVerticesInto(IDirect3DVertexBuffer8* buffer) const;
    HRESULT CopyIndicesInto(IDirect3DIndexBuffer8* buffer) const;

    // 0: none; otherwise a D3DCULL value set before every draw.
    void SetCullOverride(DWORD cull) { m_cullOverride = cull; }
    DWORD CullOverride() const { return m_cullOverride; }

    DWORD Fvf() const { return m_fvf; }
    UINT VertexSize() const { return m_vertexSize; }
    UINT VertexCount() const { return m_vertexCount; }
    UINT IndexCount() const { return static_cast<UINT>(m_indices.size()); }
    UINT TriangleCount() const { return m_triangleCount; }
    const std::vector<BYTE>& Vertices() const { return m_vertices; }
    const std::vector<WORD>& Indices() const { return m_indices; }
    // Encloses the vertices as read, in the mesh's own coordinates.
    const BoundingSphere& Bounds() const { return m_bounds; }
    // Pre-transformed vertices sit in screen space and are never culled.
    bool HasScenePositions() const { return (m_fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW; }
    bool IsTransparent() const { return m_transparent; }
    bool IsColorKeyed() const { return m_colorKey; }

    UINT BaseVertex() const { return m_baseVertex; }
    UINT StartIndex() const { return m_startIndex; }
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_vertexBuffer; }
    // Set by the vertex pool and the index buffer when they place the mesh.
    void SetVertexPlacement(IDirect3DVertexBuffer8* buffer, UINT baseVertex) {
        m_vertexBuffer = buffer;
        m_baseVertex = baseVertex;
        m_vertexPlaced = true;
    }
    void SetIndexPlacement(UINT startIndex) {
        m_startIndex = startIndex;
        m_indexPlaced = true;
    }
    bool HasVertexPlacement() const { return m_vertexPlaced; }
    bool HasIndexPlacement() const { return m_indexPlaced; }

private:
    UINT PreparePassCount(IDirect3DDevice8* device);

    std::vector<BYTE> m_vertices;
    std::vector<WORD> m_indices;
    UINT m_vertexCount = 0;
    UINT m_triangleCount = 0;
    MeshMaterial* m_material = nullptr;
    DWORD m_fvf = 0;
    UINT m_vertexSize = 0;
    UINT m_baseVertex = 0;
    UINT m_startIndex = 0;
    IDirect3DVertexBuffer8* m_vertexBuffer = nullptr;
    bool m_vertexPlaced = false;
    bool m_indexPlaced = false;
    bool m_transparent = false;
    bool m_colorKey = false;
    DWORD m_cullOverride = 0;
    BoundingSphere m_bounds;
};
