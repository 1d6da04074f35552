// Meshes in the shared vertex pools and index buffer, and the mesh draw.
#include "Engine/GeomEngine/FvfVertexSize.h"
#include "Engine/GeomEngine/Mesh.h"
#include "Engine/GeomEngine/SharedIndexBuffer.h"
#include "Engine/GeomEngine/VertexPool.h"
#include "storage/ProcessLog.h"
#include "tests/Engine/GeomEngine/FakeMaterial.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using testsupport::RecordingDevice;

UINT BufferSize(IDirect3DVertexBuffer8* buffer) {
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.Size;
}

UINT BufferSize(IDirect3DIndexBuffer8* buffer) {
    D3DINDEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    return desc.Size;
}

// The bytes of a vertex buffer from vertex first on.
std::vector<BYTE> ReadVertices(IDirect3DVertexBuffer8* buffer, UINT first, UINT count, UINT size) {
    BYTE* data = nullptr;
    buffer->Lock(first * size, count * size, &data, 0);
    // The bytes are copied out before Unlock, so the result does not depend on the lock pointer.
    std::vector<BYTE> bytes(data, data + static_cast<size_t>(count) * size);
    buffer->Unlock();
    return bytes;
}

// Reads 16-bit indices from the shared index buffer, at 2 bytes each, starting at index first.
std::vector<WORD> ReadIndices(UINT first, UINT count) {
    IDirect3DIndexBuffer8* buffer = SharedIndexBuffer::Buffer();
    BYTE* data = nullptr;
    buffer->Lock(2 * first, 2 * count, &data, 0);
    std::vector<WORD> indices(count);
    std::memcpy(indices.data(), data, 2 * static_cast<size_t>(count));
    buffer->Unlock();
    return indices;
}

class MeshBufferTest : public ::testing::Test {
protected:
    // Different seeds give the meshes different contents, so the byte comparisons below can tell
    // one mesh from another.
    std::unique_ptr<Mesh> Make(DWORD fvf, WORD vertices, WORD triangles, MeshMaterial* material,
                               int seed) {
        return std::make_unique<Mesh>(MakeMesh(fvf, vertices, triangles, "", seed), material,
                                      &device);
    }
    void TearDown() override {
        // Every test destroys its meshes: the process-wide buffers go with them.
        EXPECT_EQ(SharedIndexBuffer::LiveMeshes(), 0u);
        EXPECT_EQ(SharedIndexBuffer::Buffer(), nullptr);
    }
    RecordingDevice device;
};

TEST_F(MeshBufferTest, FirstMeshSizesTheBufferAndLaterMeshesAppend) {
    // 0x212 vertices are 40 bytes and 0x112 vertices 32, as the sizes checked below show. Eight
    // triangles make 24 indices.
    auto first = Make(0x212, 17, 8, nullptr, 1);
    ASSERT_NE(first->VertexBuffer(), nullptr);
    // The pool is sized to this mesh's 17 × 40 = 680 bytes plus 640000 bytes of slack. The index
    // buffer gets 48 bytes plus 64000.
    EXPECT_EQ(BufferSize(first->VertexBuffer()), 17u * 40u + 640000u);
    EXPECT_EQ(BufferSize(SharedIndexBuffer::Buffer()), 2u * 24u + 64000u);
    EXPECT_EQ(first->BaseVertex(), 0u);

    auto second = Make(0x212, 5, 2, nullptr, 2);
    EXPECT_EQ(second->VertexBuffer(), first->VertexBuffer());
    // The second mesh fits in the slack. It is appended after the first mesh's 17 vertices and 24
    // indices, and no new buffer is created.
    EXPECT_EQ(second->BaseVertex(), 17u);
    EXPECT_EQ(second->StartIndex(), 24u);
    EXPECT_EQ(device.countCalls("CreateVertexBuffer("), 1u);
    EXPECT_EQ(device.countCalls("CreateIndexBuffer("), 1u);
    EXPECT_EQ(ReadVertices(second->VertexBuffer(), 17, 5, 40), second->Vertices());
    EXPECT_EQ(ReadIndices(24, 6), second->Indices());

    // Another format gets a pool of its own.
    auto other = Make(0x112, 3, 1, nullptr, 3);
    EXPECT_NE(other->VertexBuffer(), first->VertexBuffer());
    // The index buffer is still shared, but the vertex base restarts at 0 in the new pool.
    EXPECT_EQ(other->BaseVertex(), 0u);
}

TEST_F(MeshBufferTest, ExhaustedSlackRebuildsThePoolInListOrder) {
    auto a = Make(0x112, 4, 2, nullptr, 1);
    auto b = Make(0x212, 10, 4, nullptr, 2);
    auto c = Make(0x112, 6, 2, nullptr, 3);
    IDirect3DVertexBuffer8* otherPool = b->VertexBuffer();
    // 640000 bytes of slack hold 20000 vertices of 32 bytes.
    auto big = Make(0x112, 20000, 1, nullptr, 4);
    ASSERT_NE(big->VertexBuffer(), nullptr);
    EXPECT_EQ(a->VertexBuffer(), big->VertexBuffer());
    EXPECT_EQ(c->VertexBuffer(), big->VertexBuffer());
    EXPECT_EQ(a->BaseVertex(), 0u);
    EXPECT_EQ(c->BaseVertex(), 4u);
    EXPECT_EQ(big->BaseVertex(), 10u);
    // The rebuilt pool holds a, c and big in list order (bases 0, 4 and 10), plus fresh slack.
    EXPECT_EQ(BufferSize(big->VertexBuffer()), (4u + 6u + 20000u) * 32u + 640000u);
    EXPECT_EQ(ReadVertices(big->VertexBuffer(), 0, 4, 32), a->Vertices());
    EXPECT_EQ(ReadVertices(big->VertexBuffer(), 4, 6, 32), c->Vertices());
    // The other format's pool is untouched.
    EXPECT_EQ(b->VertexBuffer(), otherPool);
    EXPECT_EQ(b->BaseVertex(), 0u);
    EXPECT_EQ(BufferSize(otherPool), 10u * 40u + 640000u);
}

TEST_F(MeshBufferTest, IndexBufferRebuildsInFormatThenListOrder) {
    auto first = Make(0x212, 3, 1, nullptr, 1);  // indices 0..2
    auto second = Make(0x112, 3, 1, nullptr, 2); // indices 3..5
    EXPECT_EQ(second->StartIndex(), 3u);
    // 64000 bytes of slack hold 32000 indices; this one does not fit.
    auto big = Make(0x212, 3, 11000, nullptr, 3);
    // Pools in ascending format: 0x112 first, then 0x212 in list order.
    EXPECT_EQ(second->StartIndex(), 0u);
    EXPECT_EQ(first->StartIndex(), 3u);
    EXPECT_EQ(big->StartIndex(), 6u);
    // The size is 2 × 33006 = 66012 bytes of indices plus 64000 of slack.
    EXPECT_EQ(BufferSize(SharedIndexBuffer::Buffer()), 2u * (3u + 3u + 33000u) + 64000u);
    EXPECT_EQ(ReadIndices(0, 3), second->Indices());
    EXPECT_EQ(ReadIndices(3, 3), first->Indices());
    EXPECT_EQ(ReadIndices(6, 33000), big->Indices());
}

TEST_F(MeshBufferTest, FailedGrowthKeepsTheOldBuffers) {
    auto first = Make(0x112, 4, 2, nullptr, 1);
    IDirect3DVertexBuffer8* old = first->VertexBuffer();
    const std::string before = g_Log.GetText();
    // Both creations are made to fail, so neither buffer can grow.
    device.failCall("CreateVertexBuffer");
    device.failCall("CreateIndexBuffer");
    // One vertex more than the slack holds.
    auto big = Make(0x112, 20001, 11000, nullptr, 2);
    // Only the text logged after this point is checked. One error is expected for each failed
    // buffer creation.
    const std::string logged = g_Log.GetText().substr(before.size());
    EXPECT_NE(logged.find("Error in .\\Engine\\GeomEngine\\Mesh, line 181\n"), std::string::npos);
    EXPECT_NE(logged.find("Error in .\\Engine\\GeomEngine\\Mesh, line 272\n"), std::string::npos);
    // The first mesh still draws from a live buffer; the new one has none.
    EXPECT_EQ(first->VertexBuffer(), old);
    EXPECT_EQ(ReadVertices(old, 0, 4, 32), first->Vertices());
    EXPECT_EQ(big->VertexBuffer(), nullptr);
    device.clearCalls();
    big->Draw(&device);
    // A mesh with no vertex buffer skips the draw altogether.
    EXPECT_EQ(device.countCalls("DrawIndexedPrimitive("), 0u);
}

TEST_F(MeshBufferTest, MeshAddedAfterADestroyedOneKeepsLiveDataIntact) {
    auto a = Make(0x112, 4, 2, nullptr, 1);
    auto b = Make(0x112, 5, 3, nullptr, 2);
    auto c = Make(0x112, 6, 2, nullptr, 3);
    a.reset();
    // d must be placed past c's end rather than in a's old space, so c's vertices and indices
    // still read back unchanged.
    auto d = Make(0x112, 7, 2, nullptr, 4);
    EXPECT_GE(d->BaseVertex(), c->BaseVertex() + c->VertexCount());
    EXPECT_GE(d->StartIndex(), c->StartIndex() + c->IndexCount());
    EXPECT_EQ(ReadVertices(c->VertexBuffer(), c->BaseVertex(), 6, 32), c->Vertices());
    EXPECT_EQ(ReadIndices(c->StartIndex(), c->IndexCount()), c->Indices());
    EXPECT_EQ(ReadVertices(d->VertexBuffer(), d->BaseVertex(), 7, 32), d->Vertices());
}

TEST_F(MeshBufferTest, LastMeshReleasesTheBuffers) {
    auto a = Make(0x112, 4, 2, nullptr, 1);
    auto b = Make(0x212, 4, 2, nullptr, 2);
    a.reset();
    // The 0x112 pool object still exists but has released its buffer. The index buffer stays,
    // because b is still alive.
    EXPECT_EQ(VertexPool::Find(0x112)->Buffer(), nullptr);
    EXPECT_NE(SharedIndexBuffer::Buffer(), nullptr);
    b.reset();
    // With every mesh gone, no device object is left alive.
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

// The pools refuse a mesh that would take a buffer past 2 GiB.  A file can
// declare such sizes (hundreds of meshes of 65,535 wide vertices), so the sums
// must not wrap: 32-bit arithmetic would admit the wrapped cases below.
TEST(MeshPoolLimits, SizesPastTwoGibAreRefusedWithoutWrapping) {
    // This is the largest vertex count of 160 bytes that fits under the pool limit once slack is
    // added. One more vertex must be refused.
    const uint64_t maxVertices = (VertexPool::kMaxPoolBytes - VertexPool::kSlackBytes) / 160;
    EXPECT_TRUE(VertexPool::Admits(maxVertices, 160));
    EXPECT_FALSE(VertexPool::Admits(maxVertices + 1, 160));
    // 2^32 + 320 bytes of vertices, 320 bytes once wrapped to 32 bits.
    EXPECT_FALSE(VertexPool::Admits((uint64_t{1} << 32) / 32 + 10, 32));
    // 210 meshes of 65,535 vertices of 160 bytes: 2.2 GB.
    EXPECT_FALSE(VertexPool::Admits(uint64_t{210} * 65535, 160));
    // 200 × 65535 × 160 = 2,097,120,000 bytes, which is still under 2^31.
    EXPECT_TRUE(VertexPool::Admits(uint64_t{200} * 65535, 160));

    const uint64_t maxIndices =
        (SharedIndexBuffer::kMaxBufferBytes - SharedIndexBuffer::kSlackBytes) / 2;
    EXPECT_TRUE(SharedIndexBuffer::Admits(maxIndices));
    EXPECT_FALSE(SharedIndexBuffer::Admits(maxIndices + 1));
    // 2^31 + 5 indices take 2^32 + 10 bytes, which wraps to 10 in 32 bits.
    EXPECT_FALSE(SharedIndexBuffer::Admits((uint64_t{1} << 31) + 5));
}

TEST_F(MeshBufferTest, SevenIndicesDrawTwoTriangles) {
    MeshRecord record = MakeMesh(0x112, 4, 2, "", 1);
    // A seventh index is appended. The count of 7 rounds down to 2 whole triangles and the extra
    // index is not drawn.
    record.indices.push_back(0);
    Mesh mesh(record, nullptr, &device);
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    device.clearCalls();
    mesh.Draw(&device);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].primitiveCount, 2u);
}

TEST_F(MeshBufferTest, DrawBindsBuffersAndDrawsOncePerPass) {
    auto first = Make(0x112, 4, 2, nullptr, 1);
    FakeMaterial material(2);
    // The first mesh holds four vertices and two triangles, so this mesh starts at base vertex 4
    // and start index 6.
    auto mesh = Make(0x112, 5, 3, &material, 2);
    device.clearCalls();
    mesh->Draw(&device);
    UINT base = 99;
    EXPECT_EQ(device.indices(&base), SharedIndexBuffer::Buffer());
    // The base vertex goes to SetIndices, so the draw's indices stay relative to the mesh.
    EXPECT_EQ(base, 4u);
    UINT stride = 0;
    EXPECT_EQ(device.streamSource(&stride), mesh->VertexBuffer());
    EXPECT_EQ(stride, 32u);
    // The FVF code is set as the vertex shader.
    EXPECT_EQ(device.vertexShader(), 0x112u);
    // The effect is built by the first apply, then every pass draws.
    EXPECT_EQ(material.applied, (std::vector<UINT>{0, 0, 1}));
    // TRIANGLELIST, min index 0, 5 vertices, start index 6, 3 triangles: the same draw once for
    // each of the two passes.
    EXPECT_EQ(device.calls("DrawIndexedPrimitive("),
              std::vector<std::string>(2, "DrawIndexedPrimitive(TRIANGLELIST, 0, 5, 6, 3)"));
}

TEST_F(MeshBufferTest, TransparentTwoSidedMeshDrawsBackFacesFirst) {
    FakeMaterial material(1, true, true);
    auto mesh = Make(0x112, 4, 2, &material, 1);
    EXPECT_TRUE(mesh->IsTransparent());
    device.clearCalls();
    mesh->Draw(&device);
    std::vector<DWORD> cullAtDraw;
    for (const auto& draw : device.draws()) {
        cullAtDraw.push_back(draw.renderStates[D3DRS_CULLMODE]);
    }
    // The first draw culls with CW and the second with culling switched off.
    EXPECT_EQ(cullAtDraw, (std::vector<DWORD>{D3DCULL_CW, D3DCULL_NONE}));

    // A cull override replaces both loops with one draw per pass in its mode.
    mesh->SetCullOverride(D3DCULL_CW);
    device.clearCalls();
    mesh->Draw(&device);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].renderStates[D3DRS_CULLMODE], DWORD{D3DCULL_CW});
}

TEST_F(MeshBufferTest, CopyConvertsTheStride) {
    auto mesh = Make(0x212, 3, 1, nullptr, 1);
    IDirect3DVertexBuffer8* narrow = nullptr;
    // A test-made 0x112 buffer with room for three 32-byte vertices. The test releases it itself.
    ASSERT_EQ(device.CreateVertexBuffer(3 * 32, 0, 0x112, D3DPOOL_MANAGED, &narrow), D3D_OK);
    ASSERT_EQ(mesh->CopyVerticesInto(narrow), D3D_OK);
    const std::vector<BYTE> copied = ReadVertices(narrow, 0, 3, 32);
    for (size_t i = 0; i < 3; ++i) {
        // Each copied vertex matches the first 32 bytes of the source's 40-byte vertex at the same
        // position.
        EXPECT_EQ(0, std::memcmp(copied.data() + 32 * i, mesh->Vertices().data() + 40 * i, 32));
    }
    narrow->Release();
}

} // namespace
