// The pond on a recording device: its buffers, the frame's write, the water
// effect chosen from its two images, the draw and its shutdown.
#include "Engine/Effects/Pond.h"

#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/Effects/PondDiffuseEffect.h"
#include "Engine/Effects/ReflectRefractEffect.h"
#include "tests/Engine/Effects/FakeEffectMap.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/Engine/Effects/WaterGrid.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// Each test gets a recording device, a 3 x 3 water grid, a view aimed at the grid's centre and a 4
// x 4 bed texture that the fake effect map offers as both its current and its first frame. The
// clock stays manual from 1000 until TearDown makes it real again.
struct PondOnDevice : ::testing::Test {
    testsupport::RecordingDevice device;
    // 3 x 3 vertices 100 apart: vertex 4 sits at (100, 100).
    WaterGrid water{0, 0, 200, 200, 2, 2};
    D3DXMATRIX world;
    // Zeroed here. The pond reads this object itself when it draws rather than a value fixed when
    // it was made, and DrawsWithTheWaterMaterialAsItIsNow checks this by changing it after
    // MakePond.
    D3DMATERIAL8 material{};
    FakeEffectMap bed;
    // Made in SetUp and released in TearDown, after the test's pond is gone; it is the one device
    // object a destroyed pond should leave alive.
    IDirect3DTexture8* bedTexture = nullptr;

    void SetUp() override {
        // A manual clock makes elapsed time exact: a wave added now and an update at 1250 give an
        // elapsed of 250.
        host::Clock::SetManual(1000);
        D3DXMatrixIdentity(&world);
        D3DXMATRIX view, projection;
        // The eye at (100, -300, 200) looks at the grid's centre vertex (100, 100, 0), with z as
        // up.
        const D3DXVECTOR3 eye(100, -300, 200), at(100, 100, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 4.0f / 3.0f, 1.0f, 5000.0f);
        device.SetTransform(D3DTS_VIEW, &view);
        device.SetTransform(D3DTS_PROJECTION, &projection);
        device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &bedTexture);
        // The current and first frames are the same texture, so whichever one a pond reads gives
        // bedTexture.
        bed.current = bed.first = bedTexture;
    }
    void TearDown() override {
        // Runs after the test body has destroyed its pond, so the pond's own releases come before
        // this one.
        bedTexture->Release();
        // Later tests must not inherit the manual time.
        host::Clock::SetReal();
    }

    // Creation is checked with EXPECT rather than ASSERT because gtest's fatal assertions need a
    // void function; a failed Create still returns the pond.
    std::unique_ptr<Pond> MakePond(bool reflection, bool refraction) {
        auto pond = std::make_unique<Pond>(&device, world, material, bed, reflection, refraction);
        EXPECT_EQ(pond->Create(water.mesh()), D3D_OK);
        return pond;
    }
    const float* Buffer(const Pond& pond) {
        // Reads the device's record of the pond's vertex buffer as floats; callers assert it is
        // not null before indexing.
        return reinterpret_cast<const float*>(device.bufferData(pond.VertexBuffer()));
    }
};

} // namespace

TEST_F(PondOnDevice, CreationCopiesTheMeshIntoTwoSetVerticesAndUpdateWritesTheWaves) {
    auto pond = MakePond(true, true);
    EXPECT_EQ(pond->Fvf(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2));
    const float* v = Buffer(*pond);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[10 * 4 + 0], 100.0f); // vertex 4 at (100, 100), stride 10 floats
    EXPECT_EQ(v[10 * 4 + 6], 0.5f);

    // The wave starts at clock 1000 on the centre vertex; moving the clock to 1250 before update
    // gives it an elapsed of 250 and lifts vertex 4.
    pond->addWave(100, 100, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    host::Clock::SetManual(1250);
    pond->update(D3DXVECTOR3(100, -300, 200));
    v = Buffer(*pond);
    // Every vertex's height and both u coordinates in the buffer match the simulation, so update
    // writes what it computed; tu2 stays at or above 0 and tv2 at or below 1.
    for (UINT i = 0; i < 9; ++i) {
        const WaterVertex& w = pond->Simulation().Vertices()[i];
        EXPECT_EQ(v[10 * i + 2], w.z);
        EXPECT_EQ(v[10 * i + 6], w.tu1);
        EXPECT_EQ(v[10 * i + 8], w.tu2);
        EXPECT_GE(w.tu2, 0.0f);
        EXPECT_LE(w.tv2, 1.0f);
    }
    EXPECT_NE(pond->Simulation().Vertices()[4].z, 0.0f); // the centre moves
    EXPECT_EQ(pond->Simulation().Waves()[0].elapsed, 250u);
}

// The third and fourth offsets shift the first coordinate pair against the normal: with 0.5 and an
// nx of 0.2, tu1 is tu0 minus 0.1. The first offset changes only the second set.
TEST_F(PondOnDevice, TexCoordOffsetsScaleTheReflectionAndTheRefractionShifts) {
    auto pond = MakePond(true, true);
    pond->addWave(0, 0, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    host::Clock::SetManual(1300);
    pond->SetTexCoordOffsets(0.0f, 0.0f, 0.5f, 0.25f);
    pond->update(D3DXVECTOR3(100, -300, 200));
    // A copy, because the next update rewrites the simulation's vertices.
    const WaterVertex still = pond->Simulation().Vertices()[4];
    // A zero normal would let the shift checks below pass without testing anything.
    ASSERT_NE(still.nx, 0.0f);
    EXPECT_FLOAT_EQ(still.tu1, still.tu0 - still.nx * 0.5f);
    EXPECT_FLOAT_EQ(still.tv1, still.tv0 - still.ny * 0.25f);

    // The first pair moves the reflection along the eye-facing normal.
    pond->SetTexCoordOffsets(0.1f, 0.0f, 0.0f, 0.0f);
    // The clock stays at 1300, so only the offsets differ between the two updates.
    pond->update(D3DXVECTOR3(100, -300, 200));
    const WaterVertex shifted = pond->Simulation().Vertices()[4];
    // With the third and fourth offsets now 0, tu1 equals tu0; a second offset of 0 keeps tv2 as
    // before.
    EXPECT_EQ(shifted.tu1, shifted.tu0);
    EXPECT_NE(shifted.tu2, still.tu2);
    EXPECT_EQ(shifted.tv2, still.tv2);
}

// Refraction only, so a vertex is 8 floats and index 34 is vertex 4's height, 0 as created.
TEST_F(PondOnDevice, FailedLockSkipsTheFramesWrite) {
    auto pond = MakePond(false, true);
    pond->addWave(0, 0, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    host::Clock::SetManual(1300);
    // Only the next Lock fails, since the second update below does write the buffer.
    device.failCall("Lock");
    pond->update(D3DXVECTOR3(0, 0, 100));
    // The first update advanced the simulation but could not write it, so the buffer keeps the
    // created height.
    EXPECT_EQ(Buffer(*pond)[8 * 4 + 2], 0.0f);
    pond->update(D3DXVECTOR3(0, 0, 100));
    EXPECT_EQ(Buffer(*pond)[8 * 4 + 2], pond->Simulation().Vertices()[4].z);
}

// Which effect draws the water, and the vertex format that goes with it.
TEST_F(PondOnDevice, TheTwoImagesChooseTheEffectAndTheVertexFormat) {
    // A vertex with one coordinate pair is 8 floats, 32 bytes; with two it is 10 floats, 40 bytes.
    // Reflection alone is drawn by DiffuseEffect, as is no image at all, while refraction alone
    // gets PondDiffuseEffect.
    struct Row {
        bool reflection, refraction;
        const std::type_info& effect;
        DWORD texSets;
    } rows[] = {{true, true, typeid(ReflectRefractEffect), D3DFVF_TEX2},
                {true, false, typeid(DiffuseEffect), D3DFVF_TEX1},
                {false, true, typeid(PondDiffuseEffect), D3DFVF_TEX1},
                {false, false, typeid(DiffuseEffect), D3DFVF_TEX1}};
    for (const Row& row : rows) {
        // Failures name the row by its two flags.
        SCOPED_TRACE(testing::Message() << row.reflection << row.refraction);
        auto pond = MakePond(row.reflection, row.refraction);
        ASSERT_NE(pond->Effect(), nullptr);
        EXPECT_EQ(typeid(*pond->Effect()), row.effect);
        EXPECT_EQ(pond->Fvf(), D3DFVF_XYZ | D3DFVF_NORMAL | row.texSets);
        EXPECT_EQ(pond->VertexSize(), row.texSets == D3DFVF_TEX2 ? 40u : 32u);
        EXPECT_EQ(pond->ReflectionResources().On(), row.reflection);
        if (row.reflection) { // set 1 beside the refraction's set 0
            EXPECT_EQ(pond->ReflectionResources().Map()->TexCoordIndex(), row.refraction ? 1 : 0);
        }
    }
}

// A failing CreateTexture stops the reflection from being made. The pond then behaves as a
// refraction-only one, with PondDiffuseEffect and one coordinate pair; it logs two lines, and
// renderReflection returns 0.
TEST_F(PondOnDevice, AReflectionThatCannotBeMadeFallsBackToTheRefraction) {
    device.failCall("CreateTexture");
    LogCapture log;
    auto pond = MakePond(true, true);
    EXPECT_FALSE(pond->Reflection());
    EXPECT_EQ(typeid(*pond->Effect()), typeid(PondDiffuseEffect));
    EXPECT_EQ(pond->Fvf(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "Error in .\\Engine\\Effects\\Pond, line 63\n");
    EXPECT_EQ(pond->renderReflection({}), 0);
}

// Reflection only: DiffuseEffect draws the reflection texture at stage 0. clearCalls drops
// creation's calls, so the one recorded draw is this one.
TEST_F(PondOnDevice, DrawUsesPassZeroOfItsEffectWithTheMapAlphaAndRestoresItsStates) {
    auto pond = MakePond(true, false);
    pond->SetMapAlpha(128);
    device.clearCalls();
    pond->draw();
    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    // The 3 x 3 grid gives 9 vertices, and its 2 x 2 cells of two triangles each give 8 triangles.
    EXPECT_EQ(draw.call, "DrawIndexedPrimitive(TRIANGLELIST, 0, 9, 0, 8)");
    EXPECT_EQ(draw.fvf, pond->Fvf());
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(draw.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_CCW));
    // The reflection drawn as a diffuse texture, translucent by the map alpha.
    EXPECT_EQ(draw.textures[0], pond->ReflectionResources().Texture());
    // The map alpha 128 goes into the top byte of the texture factor: 128 is 0x80, giving
    // 0x80000000.
    EXPECT_EQ(draw.renderStates[D3DRS_TEXTUREFACTOR], 0x80000000u);
    // After the draw, blending is off and the destination blend is ZERO again; culling is CCW both
    // during and after the draw.
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(device.renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ZERO));
    EXPECT_EQ(device.renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
}

// The water material is the scene's own: a change to it after the pond was
// made (tuning "WaterMaterialPower") reaches the drawn water.
TEST_F(PondOnDevice, DrawsWithTheWaterMaterialAsItIsNow) {
    // Power is 2 when the pond is made and 17.5 when it draws; the draw sees 17.5 and the new
    // diffuse alpha.
    material.Power = 2.0f;
    auto pond = MakePond(false, true);
    material.Power = 17.5f;
    material.Diffuse.a = 0.25f;
    device.clearCalls();
    pond->draw();
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].material.Power, 17.5f);
    EXPECT_EQ(device.draws()[0].material.Diffuse.a, 0.25f);
}

TEST_F(PondOnDevice, BufferFailureIsLoggedAndReturned) {
    // Built directly, since MakePond expects Create to succeed.
    Pond pond(&device, world, material, bed, false, true);
    device.failCall("CreateVertexBuffer");
    LogCapture log;
    // Create reports the failure as a failed HRESULT and logs one line.
    EXPECT_TRUE(FAILED(pond.Create(water.mesh())));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Error in .\\Engine\\Effects\\Pond, line 96\n");
}

// The expected lines fix the order of the releases; the two reference-count lines appear when a
// reflection is on.
TEST_F(PondOnDevice, DestructionLogsAndReleasesEverythingInOrder) {
    auto pond = MakePond(true, true);
    LogCapture log;
    pond.reset();
    const std::vector<std::string> expected = {
        " Delete m_pWaterVertices1\n",        " Delete m_pPondVB\n",
        " Delete m_pEnvironmentMapTexture\n", " m_pEnvironmentMapTexture has 1 references\n",
        " Delete m_pDepthSurface\n",          " m_pDepthSurface has 0 references\n",
        " Delete m_pPondTexture\n",           " Delete m_pEnvPondDiffuseMap\n"};
    EXPECT_EQ(log.lines(), expected);
    // Only bedTexture remains; on failure the device's leak report is printed.
    EXPECT_EQ(device.liveObjectCount(), 1u) << device.leakReport(); // the bed texture
}

// Without a reflection the same six Delete lines appear, but no reference-count lines.
TEST_F(PondOnDevice, APondWithoutReflectionLogsTheSameShutdown) {
    auto pond = MakePond(false, true);
    LogCapture log;
    pond.reset();
    const std::vector<std::string> expected = {
        " Delete m_pWaterVertices1\n",        " Delete m_pPondVB\n",
        " Delete m_pEnvironmentMapTexture\n", " Delete m_pDepthSurface\n",
        " Delete m_pPondTexture\n",           " Delete m_pEnvPondDiffuseMap\n"};
    EXPECT_EQ(log.lines(), expected);
}
