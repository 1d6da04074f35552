// The pond on the OpenGL device: an object standing above the water shows
// on the surface below it, upside down, through the reflection pass.
#include "Engine/Effects/ScenePond.h"

#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/MeshMaterial.h"
#include "tests/Engine/Effects/PondScene.h"
#include "tests/platform/d3d8/DeviceFixture.h"

#include <host/clock.h>
#include <host/png.h>
#include <host/screenshot.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Draws its meshes in one opaque colour, through the texture factor.
class SolidMaterial final : public MeshMaterial {
public:
    explicit SolidMaterial(D3DCOLOR colour) : m_Colour(colour) {}
    void Apply(IDirect3DDevice8* device, UINT) override {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, m_Colour);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    UINT PassCount() const override { return 1; }
    bool HasEffect() const override { return true; }
    bool IsTransparent() const override { return false; }
    bool IsColorKeyed() const override { return false; }

private:
    D3DCOLOR m_Colour;
};

// A quad upright in the plane y, from (x0, z0) to (x1, z1).
MeshRecord UprightQuad(float x0, float x1, float y, float z0, float z1,
                       const std::string& material) {
    MeshRecord record;
    record.fvf = WaterGrid::kFvf;
    record.vertexCount = 4;
    record.materialName = material;
    const float v[4][8] = {{x0, y, z0, 0, -1, 0, 0, 1},
                           {x0, y, z1, 0, -1, 0, 0, 0},
                           {x1, y, z0, 0, -1, 0, 1, 1},
                           {x1, y, z1, 0, -1, 0, 1, 0}};
    record.vertices.resize(sizeof v);
    std::memcpy(record.vertices.data(), v, sizeof v);
    record.indices = {0, 1, 2, 2, 1, 3};
    return record;
}

class PondReflectionPixels : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        host::Clock::SetManual(10000);
    }
    void TearDown() override {
        host::Clock::SetReal();
        DeviceTest::TearDown();
    }
};

} // namespace

// The camera stands 100 above the water (at z = 20) looking level along +y;
// a marker 500 ahead is red from 100 to 150 above the water and green from
// 50 to 100.  Its image
// in the water lies below the horizon with green nearer the horizon.
TEST_F(PondReflectionPixels, AnObjectAboveTheWaterShowsMirroredOnIt) {
    {
        Scene scene(m_device);
        scene.AddMaterial("Red", std::make_unique<SolidMaterial>(0xFFFF0000));
        scene.AddMaterial("Green", std::make_unique<SolidMaterial>(0xFF00FF00));
        SceneCamera& camera = AddCamera(scene, D3DXVECTOR3(0, -300, 120), D3DXVECTOR3(0, 200, 120));
        AddGeometry(scene, "Top", UprightQuad(-50, 50, 200, 120, 170, "Red"),
                    TranslationMatrix(0, 0, 0));
        AddGeometry(scene, "Bottom", UprightQuad(-50, 50, 200, 70, 120, "Green"),
                    TranslationMatrix(0, 0, 0));
        // The water sits 20 up with its mesh 20 below the node: the plane is z = 0.
        GeomObject& water =
            AddGeometry(scene, "Water01", WaterGrid(-1000, -200, 1000, 2000, 100, 100, -20).record,
                        TranslationMatrix(0, 0, 20));
        Scene::SetVisible(water, false);
        MaterialRecord waterRecord;
        waterRecord.name = "Water01";
        waterRecord.material.Emissive = {1, 1, 1, 1};
        waterRecord.material.Diffuse = {0, 0, 0, 1};
        Material waterMaterial(waterRecord, scene);
        scene.UpdateHierarchy();

        std::unique_ptr<Pond> pond = CreatePond(m_device, water, waterMaterial, true, false);
        ASSERT_NE(pond, nullptr);
        ASSERT_TRUE(pond->Reflection());

        m_device->BeginScene();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF2040C0, 1.0f, 0);
        camera.ApplyViewAndProjection(m_device);
        pond->update(camera);
        ASSERT_EQ(pond->renderReflection({&scene}), D3D_OK);
        if (const char* dir = std::getenv("VELMORA_TEST_OUTPUT")) {
            IDirect3DSurface8* level = nullptr;
            pond->ReflectionResources().Texture()->GetSurfaceLevel(0, &level);
            host::Image texture;
            host::ReadSurface(m_device, level, texture);
            level->Release();
            host::WritePng(std::string(dir) + "/pond-texture.png", texture.width, texture.height,
                           texture.rgba.data(), true);
        }
        scene.Render(m_device);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        pond->draw();
        m_device->EndScene();
        pond.reset();
    }

    const host::Image image = readBack();
    if (const char* dir = std::getenv("VELMORA_TEST_OUTPUT"))
        host::WritePng(std::string(dir) + "/pond-reflection.png", image.width, image.height,
                       image.rgba.data(), true);
    EXPECT_COLOR(pixelOf(image, 32, 10), 0x20, 0x40, 0xC0, 8); // sky
    EXPECT_COLOR(pixelOf(image, 32, 28), 255, 0, 0, 8);        // the marker
    EXPECT_COLOR(pixelOf(image, 32, 34), 0, 255, 0, 8);
    EXPECT_COLOR(pixelOf(image, 32, 52), 0, 255, 0, 24); // its reflection
    EXPECT_COLOR(pixelOf(image, 32, 58), 255, 0, 0, 24);
    EXPECT_COLOR(pixelOf(image, 8, 55), 0, 0, 0, 8); // water reflecting nothing
    EXPECT_COLOR(pixelOf(image, 56, 45), 0, 0, 0, 8);
}
