// Drawing a scene in a pass: meshes outside the pass's view (mirrored or not)
// are left out, what remains keeps the order of the full render lists, swaying
// objects keep room for their sway, drawing never updates the hierarchy, and
// a draw observer hears of exactly the meshes drawn.
#include "Engine/GeomEngine/BoundingSphere.h"
#include "Engine/GeomEngine/NoiseSceneModifier.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneCamera.h"
#include "Engine/GeomEngine/SceneDrawObserver.h"
#include "Engine/GeomEngine/ViewFrustum.h"
#include "tests/Engine/GeomEngine/FakeMaterial.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/RecordingDevice.h"

#include <d3dx8math.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDevice;

// A cube of side 2 x half about the origin (position, normal, one set).
MeshRecord Cube(float half, const std::string& material) {
    MeshRecord mesh;
    mesh.fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    mesh.vertexCount = 8;
    for (int i = 0; i < 8; ++i) {
        const float vertex[8] = {i & 1 ? half : -half,
                                 i & 2 ? half : -half,
                                 i & 4 ? half : -half,
                                 0.0f,
                                 0.0f,
                                 1.0f,
                                 0.0f,
                                 0.0f};
        const auto* bytes = reinterpret_cast<const BYTE*>(vertex);
        mesh.vertices.insert(mesh.vertices.end(), bytes, bytes + sizeof vertex);
    }
    mesh.indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    mesh.materialName = material;
    return mesh;
}

// A camera at eye looking at target, z up, as the scene's cameras are
// placed: local -z forward, y up; 1 radian of view, 10 to 10000 units.
SceneCamera& AddCamera(Scene& scene, const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    D3DXVECTOR3 forward = target - eye, right, up;
    const D3DXVECTOR3 zUp(0, 0, 1);
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&right, &forward, &zUp);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &right, &forward);
    D3DMATRIX world{};
    world._11 = right.x, world._12 = right.y, world._13 = right.z;
    world._21 = up.x, world._22 = up.y, world._23 = up.z;
    world._31 = -forward.x, world._32 = -forward.y, world._33 = -forward.z;
    world._41 = eye.x, world._42 = eye.y, world._43 = eye.z, world._44 = 1.0f;
    CameraRecord record;
    record.name = "Camera01";
    record.header = StillHeader("Scene Root", world);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.1f, 100.0f);
    record.projection = projection;
    auto& camera =
        static_cast<SceneCamera&>(scene.AddObject(std::make_unique<SceneCamera>(record)));
    scene.SetActiveCamera(&camera);
    return camera;
}

// Counts its applications; moves nothing it could bound.
class CountingModifier : public SceneModifier {
public:
    void Apply(SceneObject&) override { ++applied; }
    int applied = 0;
};

// The camera looks from (0, -400, 130) down at (0, 0, 30); each object is
// a cube identified in the draws by its world x, y.
class SceneCullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>(&device);
        scene->AddMaterial("Stone", std::make_unique<FakeMaterial>());
        scene->AddMaterial("Glass", std::make_unique<FakeMaterial>(1, true));
        camera = &AddCamera(*scene, {0, -400, 130}, {0, 0, 30});
    }
    void TearDown() override { Scene::SetCulling(true); }

    GeomObject& Add(const std::string& name, float x, float y, float z, float half = 10.0f,
                    const std::string& material = "Stone") {
        GeomObjectRecord record;
        record.name = name;
        record.header = StillHeader("Scene Root", Translation(x, y, z));
        record.frames.push_back({0, {Cube(half, material)}});
        auto& object = static_cast<GeomObject&>(
            scene->AddObject(std::make_unique<GeomObject>(record, *scene)));
        names[{x, y}] = name;
        return object;
    }

    // The objects drawn by one Draw, in order (a transparent mesh draws
    // twice in a row, back faces first; it is named once).
    std::vector<std::string> Drawn(const D3DXPLANE* plane = nullptr) {
        device.clearCalls();
        scene->Draw(&device, plane);
        std::vector<std::string> drawn;
        for (const auto& draw : device.draws()) {
            auto it = names.find({draw.world._41, draw.world._42});
            const std::string name = it == names.end() ? "?" : it->second;
            if (drawn.empty() || drawn.back() != name) {
                drawn.push_back(name);
            }
        }
        return drawn;
    }

    RecordingDevice device;
    std::unique_ptr<Scene> scene;
    SceneCamera* camera = nullptr;
    std::map<std::pair<float, float>, std::string> names;
};

using Names = std::vector<std::string>;

TEST_F(SceneCullingTest, LeavesOutWhatThePassCannotSeeAndKeepsTheOrderOfTheRest) {
    Add("Front", 0, 0, 30);
    Add("Behind", 0, -800, 130);
    Add("Left", -3000, 0, 30);
    Add("Far", 0, 20000, 30);
    // Its centre lies outside the right side of the view, its corner inside.
    Add("Edge", 300, 0, 30, 100);
    Add("GlassNear", 0, -100, 30, 10, "Glass");
    Add("GlassOut", 3000, 0, 30, 10, "Glass");
    Add("GlassFar", 0, 300, 30, 10, "Glass");
    scene->UpdateHierarchy();

    EXPECT_EQ(Drawn(), (Names{"Front", "Edge", "GlassFar", "GlassNear"}));
    EXPECT_EQ(scene->LastDrawCounts().drawn, 4u);
    EXPECT_EQ(scene->LastDrawCounts().culled, 4u);

    // Hidden objects are neither drawn nor counted as culled.
    Scene::SetVisible(*scene->FindObject("Edge"), false);
    EXPECT_EQ(Drawn(), (Names{"Front", "GlassFar", "GlassNear"}));
    EXPECT_EQ(scene->LastDrawCounts().culled, 4u);
    Scene::SetVisible(*scene->FindObject("Edge"), true);

    Scene::SetCulling(false);
    EXPECT_EQ(Drawn(), (Names{"Front", "Behind", "Left", "Far", "Edge", "GlassOut", "GlassFar",
                              "GlassNear"}));
    EXPECT_EQ(scene->LastDrawCounts().culled, 0u);
}

TEST_F(SceneCullingTest, TheMirroredPassCullsAgainstTheMirroredView) {
    Add("Front", 0, 0, 30);
    // Above the real view; seen from below the water at z = 30 it is in view.
    Add("High", 0, 400, 400);
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{"Front"});

    camera->SetMirrorPlane(1.0f, -30.0f);
    camera->SetMirror(true);
    EXPECT_EQ(Drawn(), (Names{"Front", "High"}));
    camera->SetMirror(false);
}

TEST_F(SceneCullingTest, APlaneLeavesOutOnlyWhatLiesWhollyOnItsNegativeSide) {
    // The cubes' spheres reach about 17.3 units from their centres.
    Add("Straddling", 0, 0, 25);
    Add("High", 40, 0, 60);
    Add("Below", -40, 0, -5);
    scene->UpdateHierarchy();
    // Keeps z >= 20 (the plane need not be of unit length).
    const D3DXPLANE above(0.0f, 0.0f, 2.0f, -40.0f);
    EXPECT_EQ(Drawn(&above), (Names{"Straddling", "High"}));
    EXPECT_EQ(scene->LastDrawCounts().culled, 1u);
    const D3DXPLANE below(0.0f, 0.0f, -1.0f, 20.0f);
    EXPECT_EQ(Drawn(&below), (Names{"Straddling", "Below"}));
    Scene::SetCulling(false);
    EXPECT_EQ(Drawn(&above), (Names{"Straddling", "High", "Below"}));
}

TEST_F(SceneCullingTest, SwayingObjectsKeepRoomForTheirSwayAndUnboundedOnesAlwaysDraw) {
    // About 48 units outside the left side of the view.
    GeomObject& bush = Add("Bush", -280, 0, 30, 5);
    GeomObject& odd = Add("Odd", -3000, 0, 30);
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{});

    NoiseModifier noise;
    NoiseModifier::Settings settings;
    settings.amplitude[0] = 25.0f;
    noise.Configure(settings);
    NoiseSceneModifier sway(noise);
    bush.AddModifier(&sway);
    CountingModifier unbounded;
    odd.AddModifier(&unbounded);
    // The passes cull with the bounds of the last update.
    EXPECT_EQ(Drawn(), Names{});
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), (Names{"Bush", "Odd"}));

    settings.amplitude[0] = 1.0f;
    noise.Configure(settings);
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{"Odd"});
    bush.RemoveModifier(&sway);
    odd.RemoveModifier(&unbounded);
}

TEST_F(SceneCullingTest, ACulledObjectStillLeavesItsAmbientColourToTheNext) {
    Add("Lit", -3000, 0, 30).SetAmbient(0x00112233);
    Add("Plain", 0, 0, 30);
    scene->UpdateHierarchy();
    device.SetRenderState(D3DRS_AMBIENT, 0);
    ASSERT_EQ(Drawn(), Names{"Plain"});
    EXPECT_EQ(device.draws()[0].renderStates[D3DRS_AMBIENT], 0x00112233u);
}

// Culling must not change the colours: every drawn object sees the ambient
// colour the full list would have left it, wherever the culled objects stood.
TEST_F(SceneCullingTest, CulledObjectsSetTheirAmbientColourAtTheirPlaceInTheOrder) {
    Add("First", 0, 0, 30).SetAmbient(0x00000011);
    Add("Left", -3000, 0, 30).SetAmbient(0x00000022);
    Add("Second", 20, 0, 30);
    Add("Right", 3000, 0, 30).SetAmbient(0x00000033);
    Add("Behind", 0, -3000, 30).SetAmbient(0x00000044);
    Add("Third", 40, 0, 30);
    Add("Last", 3000, 100, 30).SetAmbient(0x00000055);
    scene->UpdateHierarchy();

    const auto ambients = [&] {
        device.SetRenderState(D3DRS_AMBIENT, 0);
        std::map<std::string, DWORD> seen;
        Drawn();
        for (const auto& draw : device.draws()) {
            seen[names[{draw.world._41, draw.world._42}]] = draw.renderStates[D3DRS_AMBIENT];
        }
        DWORD after = 0;
        device.GetRenderState(D3DRS_AMBIENT, &after);
        return std::make_pair(seen, after);
    };
    const auto [culled, culledAfter] = ambients();
    ASSERT_EQ(culled.size(), 3u);
    Scene::SetCulling(false);
    const auto [full, fullAfter] = ambients();
    for (const auto& [name, ambient] : culled) {
        EXPECT_EQ(full.at(name), ambient) << name;
    }
    EXPECT_EQ(fullAfter, culledAfter);
}

TEST_F(SceneCullingTest, DrawingNeverUpdatesTheHierarchy) {
    GeomObject& front = Add("Front", 0, 0, 30);
    CountingModifier counter;
    front.AddModifier(&counter);
    scene->UpdateHierarchy();
    front.SetLocal(Translation(5, 0, 30));
    Drawn();
    Drawn();
    EXPECT_EQ(counter.applied, 1);
    EXPECT_FLOAT_EQ(front.World()._41, 0.0f);
    scene->Render(&device);
    EXPECT_EQ(counter.applied, 2);
    front.RemoveModifier(&counter);
}

TEST_F(SceneCullingTest, AnObjectThatMovesIsCulledWhereItNowStands) {
    GeomObject& mover = Add("Mover", 0, 0, 30);
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{"Mover"});
    mover.SetLocal(Translation(-3000, 0, 30));
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{});
    EXPECT_EQ(Drawn(), Names{});
    mover.SetLocal(Translation(0, 0, 30));
    scene->UpdateHierarchy();
    EXPECT_EQ(Drawn(), Names{"Mover"});
}

// Notes each mesh around its draw with the device's draw count at the time.
class RecordingDrawObserver : public SceneDrawObserver {
public:
    explicit RecordingDrawObserver(const RecordingDevice& device) : m_device(device) {}
    void MeshBegins(const GeomObject& object, UINT mesh) override { Note("+", object, mesh); }
    void MeshEnds(const GeomObject& object, UINT mesh) override { Note("-", object, mesh); }
    std::vector<std::string> events;

private:
    void Note(const char* side, const GeomObject& object, UINT mesh) {
        events.push_back(side + object.Name() + "/" + std::to_string(mesh) + "@" +
                         std::to_string(m_device.draws().size()));
    }
    const RecordingDevice& m_device;
};

TEST_F(SceneCullingTest, TheDrawObserverBracketsEachDrawnMeshAndNothingElse) {
    Add("Front", 0, 0, 30);
    Add("Left", -3000, 0, 30);
    Add("GlassNear", 0, -100, 30, 10, "Glass");
    scene->UpdateHierarchy();
    RecordingDrawObserver observer(device);
    Scene::SetDrawObserver(&observer);
    Drawn();
    Scene::SetDrawObserver(nullptr);
    // The culled object is not reported; the glass draws back then front
    // faces inside its one bracket.
    EXPECT_EQ(observer.events,
              (Names{"+Front/0@0", "-Front/0@1", "+GlassNear/0@1", "-GlassNear/0@3"}));
    observer.events.clear();
    Drawn();
    EXPECT_TRUE(observer.events.empty());
}

TEST(BoundingSphereTest, EnclosesTheVerticesUnderRotationScaleAndShear) {
    const MeshRecord cube = Cube(3.0f, "");
    const BoundingSphere local = BoundingSphereOf(cube.vertices.data(), 8, 32);
    EXPECT_NEAR(local.radius, 3.0f * std::sqrt(3.0f), 1e-4f);

    D3DXMATRIX rotation, scale, shear, moved;
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.3f, 1.1f, -0.7f);
    D3DXMatrixScaling(&scale, 2.0f, 0.5f, 3.0f);
    D3DXMatrixIdentity(&shear);
    shear._21 = 1.5f;
    D3DXMatrixTranslation(&moved, 7.0f, -2.0f, 4.0f);
    const D3DXMATRIX matrices[] = {rotation * moved, scale * rotation * moved,
                                   rotation * scale * moved, shear * rotation * moved};
    for (const D3DXMATRIX& m : matrices) {
        const BoundingSphere world = TransformSphere(local, 0.5f, m);
        for (int i = 0; i < 8; ++i) {
            D3DXVECTOR3 p;
            std::memcpy(&p, cube.vertices.data() + i * 32, sizeof p);
            // Each vertex may also have moved by the margin in any direction.
            for (float dx : {-0.5f, 0.5f}) {
                D3DXVECTOR3 q(p.x + dx, p.y, p.z), out;
                D3DXVec3TransformCoord(&out, &q, &m);
                const D3DXVECTOR3 d(out.x - world.centre.x, out.y - world.centre.y,
                                    out.z - world.centre.z);
                EXPECT_LE(D3DXVec3Length(&d), world.radius * 1.0001f);
            }
        }
    }
}

TEST(ViewFrustumTest, DepthRunsFromTheNearToTheFarPlane) {
    D3DXMATRIX view, projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
    const ViewFrustum frustum(view, projection);
    EXPECT_TRUE(frustum.Intersects({{0, 0, 50}, 1}));
    EXPECT_FALSE(frustum.Intersects({{0, 0, -5}, 1}));
    EXPECT_TRUE(frustum.Intersects({{0, 0, 0.5f}, 1}));
    EXPECT_FALSE(frustum.Intersects({{0, 0, 102}, 1}));
    EXPECT_TRUE(frustum.Intersects({{0, 0, 100.5f}, 1}));
    EXPECT_FALSE(frustum.Intersects({{40, 0, 50}, 1}));
    EXPECT_FALSE(frustum.Intersects({{0, -40, 50}, 1}));
}

} // namespace
