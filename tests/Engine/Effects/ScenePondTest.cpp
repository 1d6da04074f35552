// The pond on scene objects: creation from a geometry object and its
// material, and foam riding its waves through the surface modifier.
#include "Engine/Effects/PondSurfaceModifier.h"
#include "Engine/Effects/ScenePond.h"

#include "Engine/GeomEngine/Material.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/Engine/Effects/PondScene.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using testsupport::RecordingDevice;

namespace {

// Each test gets a scene at clock 5000 holding the material Water01 and a 5 x 5 water grid placed
// by a translation of (100, 0, 30). The pond is made in the test body and destroyed first in
// TearDown.
class ScenePond : public ::testing::Test {
protected:
    void SetUp() override {
        host::Clock::SetManual(5000);
        scene = std::make_unique<Scene>(&device);
        MaterialRecord record;
        record.name = "Water01";
        // Its blue, 0.6, is what the creation test finds in the drawn material.
        record.material.Diffuse = {0.2f, 0.4f, 0.6f, 0.5f};
        material = std::make_unique<Material>(record, *scene);
        // 5 x 5 vertices 50 apart, the node at (100, 0, 30).
        water = &AddGeometry(*scene, "Water01", WaterGrid(0, 0, 200, 200, 4, 4).record,
                             TranslationMatrix(100, 0, 30));
        // The hierarchy is updated before any test builds a pond from the node.
        scene->UpdateHierarchy();
    }
    void TearDown() override {
        // The pond goes before the scene and material it was created from.
        pond.reset();
        scene.reset();
        material.reset();
        // Only the refraction-source test creates this texture.
        if (bedTexture)
            bedTexture->Release();
        host::Clock::SetReal();
    }

    // The heights of a mesh's vertices as its vertex buffer holds them.
    std::vector<float> Heights(GeomObject& object) {
        // Locks vertex buffer 0, which reports the count and stride, and copies the float at byte
        // 8 of each vertex, its z after x and y; memcpy reads it whatever the buffer's alignment.
        UINT count = 0, stride = 0;
        const BYTE* vertices = object.LockVertices(0, count, stride);
        std::vector<float> heights(count);
        for (UINT i = 0; i < count; ++i)
            std::memcpy(&heights[i], vertices + i * stride + 8, sizeof(float));
        // The buffer is unlocked before the heights are returned.
        object.UnlockVertices(0);
        return heights;
    }

    // Declared first, so it is destroyed after every member made on it.
    RecordingDevice device;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Material> material;
    // Owned by the scene; it must not be used after TearDown resets the scene.
    GeomObject* water = nullptr;
    std::unique_ptr<Pond> pond;
    IDirect3DTexture8* bedTexture = nullptr;
};

} // namespace

// Refraction only, so a vertex is 8 floats. In the 5 x 5 grid, vertex 6 is row 1, column 1, at
// local (50, 50). The buffer holds local positions, while the draw carries the node's world, whose
// x offset is 100.
TEST_F(ScenePond, CreationTakesTheNodesMeshWorldAndMaterial) {
    pond = CreatePond(&device, *water, *material, false, true);
    ASSERT_NE(pond, nullptr);
    const float* v = reinterpret_cast<const float*>(device.bufferData(pond->VertexBuffer()));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[8 * 6 + 0], 50.0f); // vertex 6 at local (50, 50)
    EXPECT_EQ(v[8 * 6 + 1], 50.0f);
    EXPECT_EQ(pond->Simulation().Vertices().size(), 25u);

    // A wave at world (150, 50) is centred on local (50, 50).
    pond->addWave(150, 50, 0, 2.0f, 100.0f, 60.0f, 0.0f, 0xFFFFFFFF, 500.0f);
    EXPECT_FLOAT_EQ(pond->Simulation().Waves()[0].centreX, 50.0f);
    EXPECT_FLOAT_EQ(pond->Simulation().Waves()[0].centreY, 50.0f);

    device.clearCalls();
    pond->draw();
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].material.Diffuse.b, 0.6f);
    EXPECT_EQ(device.draws()[0].world._41, 100.0f);
}

// While Diffuse has no frame, the refraction source is DiffuseAlpha; once a texture is added, it
// is Diffuse.
TEST_F(ScenePond, TheRefractionSourceIsTheDiffuseMapWhenItHasAFrame) {
    EXPECT_EQ(&RefractionSourceMap(*material), &material->DiffuseAlpha());
    device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &bedTexture);
    material->Diffuse().AddTexture(bedTexture);
    EXPECT_EQ(&RefractionSourceMap(*material), &material->Diffuse());

    // The refraction-only pond draws that texture.
    pond = CreatePond(&device, *water, *material, false, true);
    ASSERT_NE(pond, nullptr);
    device.clearCalls();
    pond->draw();
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].textures[0], bedTexture);
}

TEST_F(ScenePond, ANodeWithoutMeshOrBuffersGivesNoPondAndALogLine) {
    // Counted before both failures, so the final check covers both attempts.
    const size_t before = device.liveObjectCount();
    GeomObject bare("Bare", StillAt(TranslationMatrix(0, 0, 0)));
    LogCapture log;
    EXPECT_EQ(CreatePond(&device, bare, *material, false, true), nullptr);
    EXPECT_EQ(log.lines().back(), "Error in .\\Engine\\Effects\\Pond, line 140\n");

    device.clearCalls();
    // The vertex buffer is made first, and then the index buffer fails.
    device.failCall("CreateIndexBuffer");
    LogCapture failure;
    EXPECT_EQ(CreatePond(&device, *water, *material, false, true), nullptr);
    ASSERT_FALSE(failure.lines().empty());
    EXPECT_EQ(failure.lines().front(), "Error in .\\Engine\\Effects\\Pond, line 104\n");
    // The vertex buffer made before is released with the failed pond.
    EXPECT_EQ(device.countCalls("CreateVertexBuffer"), 1u);
    EXPECT_EQ(device.liveObjectCount(), before) << device.leakReport();
}

// The wave at world (200, 100) is local (100, 100), water vertex 12 (row 2, column 2 of 5). Each
// foam grid is 3 x 3 with vertices 40 apart from 60, placed with the water's x and y offset. Foam
// vertex i lies at local (60 + 40 (i % 3), 60 + 40 (i / 3)), so vertex 4 is at (100, 100).
TEST_F(ScenePond, FoamRidesTheWavesFromItsOwnRestingPositions) {
    pond = CreatePond(&device, *water, *material, false, true);
    ASSERT_NE(pond, nullptr);
    pond->addWave(200, 100, 0, 3.0f, 100.0f, 80.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    // Foam lying flat at height 0 over the same local x and y, and a second
    // patch at height 1 lifted by an offset of 2.
    GeomObject& foam = AddGeometry(*scene, "Pena01", WaterGrid(60, 60, 140, 140, 2, 2).record,
                                   TranslationMatrix(100, 0, 31));
    GeomObject& raised =
        AddGeometry(*scene, "Pena02", WaterGrid(60, 60, 140, 140, 2, 2, 1.0f).record,
                    TranslationMatrix(100, 0, 31));
    // rides adds no offset; lifted adds 2 to the height heightAt gives for a resting height of 1.
    PondSurfaceModifier rides(*pond), lifted(*pond, 2.0f);
    foam.AddModifier(&rides);
    raised.AddModifier(&lifted);

    // The wave was added at 5000, so these are elapsed times of 250 and 400.
    for (DWORD now : {5250u, 5400u}) {
        SCOPED_TRACE(now);
        host::Clock::SetManual(now);
        pond->update(D3DXVECTOR3(0, -500, 300));
        // The foam heights are read after the hierarchy update that follows the pond's update.
        scene->UpdateHierarchy();
        const std::vector<float> flat = Heights(foam), up = Heights(raised);
        ASSERT_EQ(flat.size(), 9u);
        // The centre vertex (100, 100) sits where the wave starts.
        EXPECT_NE(flat[4], 0.0f);
        for (UINT i = 0; i < 9; ++i) {
            const float x = 60.0f + 40.0f * (i % 3), y = 60.0f + 40.0f * (i / 3);
            EXPECT_FLOAT_EQ(flat[i], pond->heightAt(x, y, 0.0f)) << i;
            EXPECT_FLOAT_EQ(up[i], pond->heightAt(x, y, 1.0f) + 2.0f) << i;
        }
        // Foam over a vertex of the water, (100, 100), moves exactly as it does.
        EXPECT_FLOAT_EQ(flat[4], pond->Simulation().Vertices()[12].z);
    }
}

// A camera has no geometry, so Apply on it makes no device call at all.
TEST_F(ScenePond, TheModifierLeavesObjectsWithoutGeometryAlone) {
    pond = CreatePond(&device, *water, *material, false, true);
    ASSERT_NE(pond, nullptr);
    SceneCamera& camera = AddCamera(*scene, D3DXVECTOR3(0, -100, 50), D3DXVECTOR3(0, 0, 0));
    PondSurfaceModifier modifier(*pond);
    device.clearCalls();
    modifier.Apply(camera);
    EXPECT_TRUE(device.calls().empty());
}
