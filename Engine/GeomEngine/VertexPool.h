// The process-wide vertex buffers: all meshes of one vertex format share one
// buffer, which grows by recreation with fixed slack.
#pragma once

#include <d3d8.h>

#include <cstdint>

#include <map>
#include <vector>

class Mesh;

class VertexPool {
public:
    // Bytes added beyond the need whenever a buffer is (re)created.
    static constexpr UINT kSlackBytes = 640000;
    // Largest vertex buffer a pool makes; a mesh that would need more is left
    // out of the pool (and not drawn) with a log line.
    static constexpr uint64_t kMaxPoolBytes = 0x7FFFFFFF;
    // Whether a buffer for that many vertices, with its slack, stays within
    // kMaxPoolBytes; worked out in 64 bits, so no count can wrap around.
    static bool Admits(uint64_t vertexCount, UINT vertexSize) {
        return vertexCount * vertexSize + kSlackBytes <= kMaxPoolBytes;
    }

    // The pool of that format, created empty when absent.
    static VertexPool& ForFvf(DWORD fvf);
    // The pool of that format, or null.
    static VertexPool* Find(DWORD fvf);
    // Every pool in ascending format order.
    static std::map<DWORD, VertexPool>& All();

    // Appends the mesh and places its vertices: into the free tail of the
    // buffer when it fits, else into a new buffer that takes every mesh of
    // the pool again in list order.
    void Place(Mesh& mesh, IDirect3DDevice8* device);
    // Forgets the mesh; the buffer goes with the last mesh.
    void Remove(Mesh& mesh);

    const std::vector<Mesh*>& Meshes() const { return m_meshes; }
    IDirect3DVertexBuffer8* Buffer() const { return m_buffer; }

private:
    void Rebuild(DWORD fvf, UINT vertexSize, IDirect3DDevice8* device);

    std::vector<Mesh*> m_meshes;
    IDirect3DVertexBuffer8* m_buffer = nullptr;
};
