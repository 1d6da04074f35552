/*
 * Keeps one pool per vertex format in a function-local static map and packs each pool's meshes
 * into one shared managed vertex buffer. Place checks the total size, then either copies the new
 * mesh into the buffer's unused tail or calls Rebuild. Rebuild creates a buffer holding every
 * listed mesh back to back and repoints them all. Meshes are held by pointer and dereferenced on
 * later calls to Place, so a mesh has to leave through Remove before it is destroyed.
 */
#include "Engine/GeomEngine/VertexPool.h"

#include "Engine/GeomEngine/Mesh.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <algorithm>
#include <cstring>

std::map<DWORD, VertexPool>& VertexPool::All() {
    static std::map<DWORD, VertexPool> pools;
    return pools;
}

VertexPool& VertexPool::ForFvf(DWORD fvf) {
    // operator[] default-constructs an empty pool for a new format. std::map keeps element
    // addresses stable, so returned references and pointers survive later insertions.
    return All()[fvf];
}

VertexPool* VertexPool::Find(DWORD fvf) {
    auto it = All().find(fvf);
    return it == All().end() ? nullptr : &it->second;
}

void VertexPool::Place(Mesh& mesh, IDirect3DDevice8* device) {
    const UINT size = mesh.VertexSize();
    const UINT count = mesh.VertexCount();
    // The total includes the new mesh, which is not listed yet.
    uint64_t total = count;
    for (const Mesh* other : m_meshes) {
        total += other->VertexCount();
    }
    if (!Admits(total, size)) {
        Mesh::LogError(Mesh::kVertexCreateLine);
        WriteLog(g_Log, "Error: vertex pool of FVF 0x%x would exceed %u bytes\n",
                 unsigned(mesh.Fvf()), unsigned(kMaxPoolBytes));
        return;
    }
    m_meshes.push_back(&mesh);

    if (m_buffer != nullptr) {
        // The free tail starts after the last vertex any live mesh uses, so a
        // mesh destroyed earlier never lets a new one overwrite a live one.
        uint64_t used = 0;
        for (const Mesh* other : m_meshes) {
            if (other != &mesh && other->VertexBuffer() == m_buffer) {
                used =
                    std::max<uint64_t>(used, uint64_t{other->BaseVertex()} + other->VertexCount());
            }
        }
        D3DVERTEXBUFFER_DESC desc{};
        // Example: live meshes ending at vertex 200, 32-byte vertices and a 50-vertex newcomer
        // need 250 × 32 = 8000 bytes; a smaller buffer makes the whole pool rebuild.
        if (SUCCEEDED(m_buffer->GetDesc(&desc)) && desc.Size >= (used + count) * size) {
            BYTE* data = nullptr;
            if (FAILED(m_buffer->Lock(static_cast<UINT>(used * size), count * size, &data, 0))) {
                return;
            }
            mesh.SetVertexPlacement(m_buffer, static_cast<UINT>(used));
            std::memcpy(data, mesh.Vertices().data(), static_cast<size_t>(count) * size);
            m_buffer->Unlock();
            return;
        }
    }
    Rebuild(mesh.Fvf(), size, device);
}

void VertexPool::Rebuild(DWORD fvf, UINT vertexSize, IDirect3DDevice8* device) {
    uint64_t total = 0;
    for (const Mesh* mesh : m_meshes) {
        total += mesh->VertexCount();
    }
    // Below kMaxPoolBytes: Place admits no mesh past it.
    const UINT need = static_cast<UINT>(total * vertexSize);

    // The new buffer is made and filled before the old one goes, so a failure
    // leaves every mesh drawing from the buffer it had.
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(need + kSlackBytes, 0, fvf, D3DPOOL_MANAGED, &buffer))) {
        Mesh::LogError(Mesh::kVertexCreateLine);
        return;
    }
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, need, &data, 0))) {
        buffer->Release();
        return;
    }
    UINT running = 0;
    for (Mesh* mesh : m_meshes) {
        mesh->SetVertexPlacement(buffer, running);
        std::memcpy(data + static_cast<size_t>(running) * vertexSize, mesh->Vertices().data(),
                    static_cast<size_t>(mesh->VertexCount()) * vertexSize);
        running += mesh->VertexCount();
    }
    buffer->Unlock();

    // Every mesh already points at the new buffer. A release count above zero means something else
    // still holds the old buffer, and this is logged.
    if (m_buffer != nullptr && m_buffer->Release() != 0) {
        Mesh::LogError(Mesh::kVertexReleaseLine);
    }
    m_buffer = buffer;
}

void VertexPool::Remove(Mesh& mesh) {
    std::erase(m_meshes, &mesh);
    // Only the last removal frees the buffer; a later Place on the emptied pool builds a new one.
    if (m_meshes.empty() && m_buffer != nullptr) {
        m_buffer->Release();
        m_buffer = nullptr;
    }
}
