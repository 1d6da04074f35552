/*
 * Owns the process-wide 16-bit index buffer that all pooled meshes share, and a live-mesh counter.
 * Place copies one mesh's indices into the free tail past the highest index any other placed mesh
 * uses. When they do not fit, it builds a managed buffer sized for all pooled meshes plus slack
 * and places every mesh again, in pool order. The buffer is kept until Release.
 */
#include "Engine/GeomEngine/SharedIndexBuffer.h"

#include "Engine/GeomEngine/Mesh.h"
#include "Engine/GeomEngine/VertexPool.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <algorithm>
#include <cstring>

namespace {

IDirect3DIndexBuffer8* g_indexBuffer = nullptr;
UINT g_liveMeshes = 0;

template <class Visit> void ForEachPooledMesh(Visit visit) {
    for (auto& [fvf, pool] : VertexPool::All()) {
        for (Mesh* mesh : pool.Meshes()) {
            visit(*mesh);
        }
    }
}

} // namespace

IDirect3DIndexBuffer8* SharedIndexBuffer::Buffer() {
    return g_indexBuffer;
}

void SharedIndexBuffer::Release() {
    if (g_indexBuffer != nullptr) {
        g_indexBuffer->Release();
        g_indexBuffer = nullptr;
    }
}

void SharedIndexBuffer::AddMesh() {
    ++g_liveMeshes;
}
void SharedIndexBuffer::RemoveMesh() {
    // An unmatched RemoveMesh leaves the count at zero instead of wrapping.
    if (g_liveMeshes > 0) {
        --g_liveMeshes;
    }
}
UINT SharedIndexBuffer::LiveMeshes() {
    return g_liveMeshes;
}

void SharedIndexBuffer::Place(Mesh& mesh, IDirect3DDevice8* device) {
    const UINT count = mesh.IndexCount();
    // Sizes in 64 bits: no sum of meshes can wrap around.
    uint64_t total = 0;
    uint64_t used = 0;
    bool pooled = false;
    // total includes this mesh and every other pooled mesh, so it is the size a full rebuild would
    // need.
    ForEachPooledMesh([&](const Mesh& other) {
        total += other.IndexCount();
        pooled = pooled || &other == &mesh;
        // The free tail starts after the last index a live mesh uses.
        if (&other != &mesh && other.HasIndexPlacement()) {
            used = std::max<uint64_t>(used, uint64_t{other.StartIndex()} + other.IndexCount());
        }
    });
    // A mesh its vertex pool turned away is not drawn: it takes no indices.
    if (!pooled) {
        return;
    }
    // The limit is (0x7FFFFFFF - 64000) / 2 = 1,073,709,823 indices in all.
    if (!Admits(total)) {
        Mesh::LogError(Mesh::kIndexCreateLine);
        WriteLog(g_Log, "Error: index buffer would exceed %u bytes\n", unsigned(kMaxBufferBytes));
        return;
    }

    if (g_indexBuffer != nullptr) {
        D3DINDEXBUFFER_DESC desc{};
        // Tail fit in bytes: with 1,000 indices used and 300 to add, the buffer needs at least 2 x
        // 1,300 = 2,600 bytes.
        if (SUCCEEDED(g_indexBuffer->GetDesc(&desc)) && desc.Size >= 2 * (used + count)) {
            BYTE* data = nullptr;
            // If the lock fails, the mesh keeps whatever placement it had, and no rebuild is
            // tried.
            if (FAILED(g_indexBuffer->Lock(static_cast<UINT>(2 * used), 2 * count, &data, 0))) {
                return;
            }
            mesh.SetIndexPlacement(static_cast<UINT>(used));
            std::memcpy(data, mesh.Indices().data(), 2 * static_cast<size_t>(count));
            g_indexBuffer->Unlock();
            return;
        }
    }

    // Made and filled before the old buffer goes: a failure keeps the old one.
    IDirect3DIndexBuffer8* buffer = nullptr;
    // Cannot overflow a UINT: Admits already held 2 x total + slack within 0x7FFFFFFF.
    const UINT need = static_cast<UINT>(2 * total);
    if (FAILED(device->CreateIndexBuffer(need + kSlackBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &buffer))) {
        Mesh::LogError(Mesh::kIndexCreateLine);
        return;
    }
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, need, &data, 0))) {
        buffer->Release();
        return;
    }
    // Every pooled mesh gets a new start index, packed end to end, so the old placements become
    // invalid with the old buffer.
    UINT running = 0;
    ForEachPooledMesh([&](Mesh& each) {
        each.SetIndexPlacement(running);
        std::memcpy(data + 2 * static_cast<size_t>(running), each.Indices().data(),
                    2 * static_cast<size_t>(each.IndexCount()));
        running += each.IndexCount();
    });
    buffer->Unlock();

    // A count above zero after Release means another reference still holds the old buffer; that is
    // logged, and the new buffer is installed anyway.
    if (g_indexBuffer != nullptr && g_indexBuffer->Release() != 0) {
        Mesh::LogError(Mesh::kIndexReleaseLine);
    }
    g_indexBuffer = buffer;
}
