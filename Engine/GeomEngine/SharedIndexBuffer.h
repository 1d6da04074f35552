// The one 16-bit index buffer that every mesh of the process draws from.
// Indices stay relative to their mesh's first vertex; the base vertex is
// given at draw time.
#pragma once

#include <d3d8.h>

#include <cstdint>

class Mesh;

class SharedIndexBuffer {
public:
    // Bytes added beyond the need whenever the buffer is (re)created.
    static constexpr UINT kSlackBytes = 64000;
    // Largest index buffer it makes; a mesh that would need more is not drawn.
    static constexpr uint64_t kMaxBufferBytes = 0x7FFFFFFF;
    // Whether a buffer for that many 16-bit indices, with its slack, stays
    // within kMaxBufferBytes; worked out in 64 bits.
    static bool Admits(uint64_t indexCount) {
        return 2 * indexCount + kSlackBytes <= kMaxBufferBytes;
    }

    // Places the mesh's indices (the mesh is already in its vertex pool):
    // into the free tail when they fit, else into a new buffer that takes the
    // indices of every mesh again, pools in format order, meshes in list order.
    static void Place(Mesh& mesh, IDirect3DDevice8* device);

    static IDirect3DIndexBuffer8* Buffer();
    static void Release();

    // Live meshes of the process; the buffer goes when the last one does.
    static void AddMesh();
    static void RemoveMesh();
    static UINT LiveMeshes();
};
