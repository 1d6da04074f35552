#include "Engine/Effects/Pond.h"

#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A flat 3 x 3 water mesh of 32-byte vertices (position, normal, one set).
struct WaterMesh {
    std::vector<float> vertices;
    std::vector<WORD> indices;

    WaterMesh() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const float v[8] = {c * 100.0f, r * 100.0f, 0, 0, 0, 1, c * 0.5f, r * 0.5f};
                vertices.insert(vertices.end(), v, v + 8);
            }
        for (WORD r = 0; r < 2; ++r)
            for (WORD c = 0; c < 2; ++c) {
                const WORD i = WORD(r * 3 + c);
                const WORD quad[6] = {i,           WORD(i + 3), WORD(i + 1),
                                      WORD(i + 1), WORD(i + 3), WORD(i + 4)};
                indices.insert(indices.end(), quad, quad + 6);
            }
    }
    PondMesh mesh() const {
        return PondMesh{reinterpret_cast<const BYTE*>(vertices.data()), 9, 32, indices.data(),
                        UINT(indices.size())};
    }
};

struct PondOnDevice : ::testing::Test {
    testsupport::RecordingDevice device;
    WaterMesh water;
    D3DXMATRIX world;
    D3DMATERIAL8 material{};

    void SetUp() override {
        host::Clock::SetManual(1000);
        D3DXMatrixIdentity(&world);
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(100, -300, 200), at(100, 100, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 4.0f / 3.0f, 1.0f, 5000.0f);
        device.SetTransform(D3DTS_VIEW, &view);
        device.SetTransform(D3DTS_PROJECTION, &projection);
    }
    void TearDown() override { host::Clock::SetReal(); }

    const float* Buffer(const Pond& pond) {
        return reinterpret_cast<const float*>(device.bufferData(pond.VertexBuffer()));
    }
};

} // namespace

TEST_F(PondOnDevice, CreationCopiesTheMeshIntoTwoSetVerticesAndUpdateWritesTheWaves) {
    Pond pond(&device, &world, material, true, true);
    ASSERT_EQ(pond.Create(water.mesh()), D3D_OK);
    EXPECT_EQ(pond.Fvf(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2));
    const float* v = Buffer(pond);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[10 * 4 + 0], 100.0f); // vertex 4 at (100, 100), stride 10 floats
    EXPECT_EQ(v[10 * 4 + 6], 0.5f);

    pond.addWave(100, 100, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    host::Clock::SetManual(1250);
    pond.update(D3DXVECTOR3(100, -300, 200));
    v = Buffer(pond);
    for (UINT i = 0; i < 9; ++i) {
        const WaterVertex& w = pond.Simulation().Vertices()[i];
        EXPECT_EQ(v[10 * i + 2], w.z);
        EXPECT_EQ(v[10 * i + 8], w.tu2);
        EXPECT_GE(w.tu2, 0.0f);
        EXPECT_LE(w.tv2, 1.0f);
    }
    EXPECT_NE(pond.Simulation().Vertices()[4].z, 0.0f); // the centre moves
    EXPECT_EQ(pond.Simulation().Waves()[0].elapsed, 250u);
}

TEST_F(PondOnDevice, FailedLockSkipsTheFramesWrite) {
    Pond pond(&device, &world, material, false, true);
    ASSERT_EQ(pond.Create(water.mesh()), D3D_OK);
    pond.addWave(0, 0, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    host::Clock::SetManual(1300);
    device.failCall("Lock");
    pond.update(D3DXVECTOR3(0, 0, 100));
    EXPECT_EQ(Buffer(pond)[8 * 4 + 2], 0.0f);
    pond.update(D3DXVECTOR3(0, 0, 100));
    EXPECT_EQ(Buffer(pond)[8 * 4 + 2], pond.Simulation().Vertices()[4].z);
}

TEST_F(PondOnDevice, DrawUsesOnePassAndRestoresItsStates) {
    Pond pond(&device, &world, material, true, false);
    ASSERT_EQ(pond.Create(water.mesh()), D3D_OK);
    int passes = 0;
    device.clearCalls();
    pond.draw([&](IDirect3DDevice8*) { ++passes; });
    EXPECT_EQ(passes, 1);
    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    EXPECT_EQ(draw.call, "DrawIndexedPrimitive(TRIANGLELIST, 0, 9, 0, 8)");
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(draw.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_CCW));
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
}

TEST_F(PondOnDevice, BufferFailureIsLoggedAndReturned) {
    Pond pond(&device, &world, material, true, true);
    device.failCall("CreateVertexBuffer");
    LogCapture log;
    EXPECT_TRUE(FAILED(pond.Create(water.mesh())));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Error in .\\Engine\\Effects\\Pond, line 96\n");
}

TEST_F(PondOnDevice, DestructionLogsAndReleasesTheBuffers) {
    auto pond = std::make_unique<Pond>(&device, &world, material, true, true);
    ASSERT_EQ(pond->Create(water.mesh()), D3D_OK);
    LogCapture log;
    pond.reset();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], " Delete m_pWaterVertices1\n");
    EXPECT_EQ(log.lines()[1], " Delete m_pPondVB\n");
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}
