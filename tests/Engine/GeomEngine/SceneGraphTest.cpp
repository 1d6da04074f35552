// The scene graph: loading into render lists, the frame's draw order, the
// transparent sort, visibility, lights and the parent-cycle guard.
#include "Engine/GeomEngine/CubeMapCache.h"
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/NoiseSceneModifier.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/ScenePattern.h"
#include "storage/ProcessLog.h"
#include "tests/Engine/GeomEngine/FakeMaterial.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/RecordingDevice.h"
#include "tools/sssfile/RecordEncoder.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDevice;

// Materials named "Glass..." are transparent, the others opaque.
Scene::MaterialBuilder FakeBuilder() {
    // Builds a FakeMaterial for each record. Transparency comes only from the name prefix, so a
    // test picks opaque or transparent by how it names the material.
    return [](const MaterialRecord& record, Scene&) -> std::unique_ptr<MeshMaterial> {
        return std::make_unique<FakeMaterial>(1, record.name.starts_with("Glass"));
    };
}

MaterialRecord PlainMaterial(const std::string& name) {
    MaterialRecord material;
    material.name = name;
    return material;
}

// With no meshes, no frame is written, so the object's frame list is empty.
GeomObjectRecord Object(const std::string& name, const std::string& parent, D3DMATRIX matrix,
                        std::vector<MeshRecord> meshes) {
    GeomObjectRecord record;
    record.name = name;
    record.header = StillHeader(parent, matrix);
    if (!meshes.empty()) {
        record.frames.push_back({0, std::move(meshes)});
    }
    return record;
}

// A point light at (1, 2, 3) under the root; the names in excluded go into its record's
// excluded-object list.
LightRecord Light(const std::string& name, std::vector<std::string> excluded = {}) {
    LightRecord light;
    light.name = name;
    light.header = StillHeader("Scene Root", Translation(1, 2, 3));
    light.light.Type = D3DLIGHT_POINT;
    light.excludedObjects = std::move(excluded);
    return light;
}

class SceneGraphTest : public ::testing::Test {
protected:
    // These scenes are not framed by a view (the recording device starts with
    // identity transforms); what a view leaves out has tests of its own.
    SceneGraphTest() {
        // Culling is a static switch shared by every scene. Turning it off here and back on in the
        // destructor leaves it as other tests expect.
        Scene::SetCulling(false);
        // Every test's file gets these three materials, whether or not its meshes use them.
        for (const char* name : {"Stone", "Glass", "GlassDark"}) {
            writer.Add(PlainMaterial(name));
        }
    }
    ~SceneGraphTest() override { Scene::SetCulling(true); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function that returns
    // void. Each call replaces the previous scene.
    Scene& Load() {
        auto file = std::make_unique<SceneFile>();
        EXPECT_TRUE(file->Open(std::make_unique<MemorySceneSource>(writer.Build())));
        scene = std::make_unique<Scene>(&device);
        scene->SetMaterialBuilder(FakeBuilder());
        EXPECT_TRUE(scene->Load(std::move(file)));
        return *scene;
    }
    GeomObject& Geom(const std::string& name) {
        return *static_cast<GeomObject*>(scene->FindObject(name));
    }
    // The objects drawn, in draw order, as "name/mesh".
    std::vector<std::string> DrawnObjects() {
        // Clears the device log and renders one frame, then maps each recorded draw back to a mesh
        // by vertex count and FVF. Two meshes sharing both would each be listed for the other's
        // draws.
        std::vector<std::string> drawn;
        device.clearCalls();
        scene->Render(&device);
        for (const auto& draw : device.draws()) {
            for (const auto& [name, object] : scene->Objects()) {
                if (object->Type() != SceneObject::kGeometry) {
                    continue;
                }
                const auto& meshes = static_cast<GeomObject*>(object)->CurrentMeshes();
                for (size_t i = 0; i < meshes.size(); ++i) {
                    // The tests give each mesh its own vertex count.
                    if (draw.vertexCount == meshes[i]->VertexCount() &&
                        draw.fvf == meshes[i]->Fvf()) {
                        drawn.push_back(name + "/" + std::to_string(i));
                    }
                }
            }
        }
        return drawn;
    }

    RecordingDevice device;
    SceneFileWriter writer;
    std::unique_ptr<Scene> scene;
};

// Each material the scene builds hands its images to the device once, as
// soon as it is built (its images are final then), while the rest loads.
TEST_F(SceneGraphTest, EachMaterialIsPreloadedOnceWhenBuilt) {
    writer.Add(
        Object("A", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 4, 2, "Stone", 1)}));
    writer.Add(Object("B", "A", Translation(0, 0, 0), {MakeMesh(0x112, 5, 2, "Glass", 2)}));
    writer.Add(Object("C", "A", Translation(0, 0, 0), {MakeMesh(0x112, 6, 2, "Stone", 3)}));
    auto file = std::make_unique<SceneFile>();
    ASSERT_TRUE(file->Open(std::make_unique<MemorySceneSource>(writer.Build())));
    scene = std::make_unique<Scene>(&device);
    std::vector<FakeMaterial*> built;
    std::vector<size_t> builtAtPreload;
    // The builder records how many materials exist at each preload, so {1, 2} means the first
    // material was preloaded before the second was built.
    scene->SetMaterialBuilder([&](const MaterialRecord&, Scene&) {
        auto material = std::make_unique<FakeMaterial>();
        material->onPreload = [&] { builtAtPreload.push_back(built.size()); };
        built.push_back(material.get());
        return std::unique_ptr<MeshMaterial>(std::move(material));
    });
    ASSERT_TRUE(scene->Load(std::move(file)));
    ASSERT_EQ(built.size(), 2u); // Stone once, though two objects use it, and Glass
    for (const FakeMaterial* material : built) {
        EXPECT_EQ(material->preloads, 1);
    }
    // Each before the next material was built.
    EXPECT_EQ(builtAtPreload, (std::vector<size_t>{1, 2}));
}

TEST_F(SceneGraphTest, LoadingFillsTheRenderListsByFormatThenObject) {
    writer.Add(Object("B", "Scene Root", Translation(0, 0, 0),
                      {MakeMesh(0x212, 4, 2, "Stone", 1), MakeMesh(0x112, 5, 2, "Stone", 2)}));
    writer.Add(
        Object("A", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x212, 6, 2, "Stone", 3)}));
    writer.Add(Object("C", "A", Translation(0, 0, 0),
                      {MakeMesh(0x112, 7, 2, "Glass", 4), MakeMesh(0x112, 8, 2, "", 5)}));
    // Opaque entries group by vertex format, 0x112 before 0x212, and then by object name. C's mesh
    // with material "" is opaque and has no material, and its Glass mesh is the only transparent
    // entry. The root itself is named SceneRoot, without a space.
    Scene& loaded = Load();

    std::vector<std::string> opaque;
    for (const auto& entry : loaded.OpaqueList()) {
        opaque.push_back(entry.object->Name() + "/" + std::to_string(entry.mesh));
    }
    EXPECT_EQ(opaque, (std::vector<std::string>{"B/1", "C/1", "A/0", "B/0"}));
    ASSERT_EQ(loaded.TransparentList().size(), 1u);
    EXPECT_EQ(loaded.TransparentList()[0].object->Name(), "C");

    // "Scene Root" is no object of the file: A and B hang under the root.
    EXPECT_EQ(loaded.Root().Name(), "SceneRoot");
    ASSERT_EQ(loaded.Root().Children().size(), 2u);
    EXPECT_EQ(loaded.Root().Children()[0]->Name(), "A");
    EXPECT_EQ(loaded.FindObject("C")->Parent()->Name(), "A");
    // Materials are shared through the cache.
    EXPECT_EQ(Geom("A").CurrentMeshes()[0]->Material(), Geom("B").CurrentMeshes()[0]->Material());
    EXPECT_EQ(Geom("C").CurrentMeshes()[1]->Material(), nullptr);
    EXPECT_EQ(loaded.FindObject("c"), nullptr);
}

// Far sits at y = 50 and Near at y = 10. The camera at y = 60 is 10 away from Far and 50 away from
// Near.
TEST_F(SceneGraphTest, TransparentEntriesDrawFarthestFirstFromTheEye) {
    writer.Add(Object("Near", "Scene Root", Translation(0, 10, 0),
                      {MakeMesh(0x112, 3, 1, "Glass", 1), MakeMesh(0x112, 4, 1, "GlassDark", 2)}));
    writer.Add(
        Object("Far", "Scene Root", Translation(0, 50, 0), {MakeMesh(0x112, 5, 1, "Glass", 3)}));
    writer.Add(
        Object("Opaque", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x212, 6, 2, "Stone", 4)}));
    CameraRecord camera{"Cam", StillHeader("Scene Root", Translation(0, 60, 0)), {}};
    camera.projection = Translation(0, 0, 0);
    writer.Add(camera);
    Load();

    // Without a camera the eye is the origin: Far is farthest.  Each
    // transparent mesh draws twice, back faces first.
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"Opaque/0", "Far/0", "Far/0", "Near/0",
                                                        "Near/0", "Near/1", "Near/1"}));
    // Once the frame ends, the blend is off again.
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
    // The blend is on for the transparent draws only.
    EXPECT_EQ(device.draws()[0].renderStates[D3DRS_ALPHABLENDENABLE], DWORD{FALSE});
    EXPECT_EQ(device.draws()[1].renderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
    EXPECT_EQ(device.draws()[1].renderStates[D3DRS_SRCBLEND], DWORD{D3DBLEND_SRCALPHA});

    // From the camera at y = 60, Near is the farther one.
    scene->SetActiveCamera(static_cast<SceneCamera*>(scene->FindObject("Cam")));
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"Opaque/0", "Near/0", "Near/0", "Near/1",
                                                        "Near/1", "Far/0", "Far/0"}));
    // Near's key is its distance from the camera, 60 - 10 = 50, not the square of it.
    EXPECT_FLOAT_EQ(scene->TransparentList()[0].key, 50.0f);
    // The frame sets the view transform just once.
    EXPECT_EQ(device.countCalls("SetTransform(VIEW"), 1u);
}

// Hiding Top also hides Child, but UnderCam sits under the camera Cam, where the hiding stops.
TEST_F(SceneGraphTest, HidingStopsAtCamerasAndLights) {
    writer.Add(
        Object("Top", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 3, 1, "Stone", 1)}));
    writer.Add(Object("Child", "Top", Translation(0, 0, 0), {MakeMesh(0x112, 4, 1, "Stone", 2)}));
    CameraRecord camera{"Cam", StillHeader("Top", Translation(0, 0, 0)), {}};
    writer.Add(camera);
    writer.Add(
        Object("UnderCam", "Cam", Translation(0, 0, 0), {MakeMesh(0x112, 5, 1, "Stone", 3)}));
    Load();

    Scene::SetVisible(*scene->FindObject("Top"), false);
    EXPECT_FALSE(Geom("Top").IsVisible());
    EXPECT_FALSE(Geom("Child").IsVisible());
    EXPECT_TRUE(Geom("UnderCam").IsVisible());
    // Hidden entries stay listed and draw nothing.
    EXPECT_EQ(scene->OpaqueList().size(), 3u);
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"UnderCam/0"}));
}

// Kid's world x is 1 + 10 = 11, and its z of 3 comes from the parent. Parent is excluded from the
// ambient but Kid is not, even though Kid is its child.
TEST_F(SceneGraphTest, ChildWorldFollowsParentAndRenderSettingsApply) {
    writer.Add(Object("Parent", "Scene Root", Translation(1, 2, 3), {}));
    writer.Add(Object("Kid", "Parent", Translation(10, 0, 0), {MakeMesh(0x112, 3, 1, "Stone", 1)}));
    EnvironmentRecord environment;
    environment.ambient = 0x00FFD8A6;
    environment.excludedObjects = {"Parent"};
    writer.Add(environment);
    Load();
    scene->UpdateHierarchy();
    EXPECT_FLOAT_EQ(Geom("Kid").World()._41, 11.0f);
    EXPECT_FLOAT_EQ(Geom("Kid").World()._43, 3.0f);
    EXPECT_EQ(scene->AmbientColor(), 0x00FFD8A6u);
    EXPECT_TRUE(Geom("Kid").HasAmbient());
    EXPECT_FALSE(Geom("Parent").HasAmbient());

    // The draw carries Kid's own z-write off, the scene's ambient colour and Kid's world
    // translation.
    Geom("Kid").SetZWrite(FALSE);
    DrawnObjects();
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].renderStates[D3DRS_ZWRITEENABLE], DWORD{FALSE});
    EXPECT_EQ(device.draws()[0].renderStates[D3DRS_AMBIENT], 0x00FFD8A6u);
    EXPECT_FLOAT_EQ(device.draws()[0].world._41, 11.0f);
}

// Ten lights, more than eight, each keep a hardware index equal to their position in Lights();
// light 3 excludes Lamp.
TEST_F(SceneGraphTest, LightSetupGoesBeyondEightAndExcludedObjectsDrawUnlit) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("Light" + std::to_string(i));
        writer.Add(Light(names.back(),
                         i == 3 ? std::vector<std::string>{"Lamp"} : std::vector<std::string>{}));
    }
    writer.Add(
        Object("Lamp", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 3, 1, "Stone", 1)}));
    Load();
    ASSERT_EQ(scene->Lights().size(), 10u);
    for (LONG i = 0; i < 10; ++i) {
        EXPECT_EQ(scene->Lights()[i]->HardwareIndex(), i);
    }

    device.clearCalls();
    scene->Render(&device);
    for (DWORD i = 0; i < 10; ++i) {
        ASSERT_NE(device.light(i), nullptr) << i;
        // The position follows the world translation.
        EXPECT_FLOAT_EQ(device.light(i)->Position.z, 3.0f);
    }
    // The frame makes twenty LightEnable calls, among them light 3 switched off before Lamp's draw
    // and switched on right after it.
    EXPECT_EQ(device.countCalls("LightEnable("), 8u + 10u + 2u);
    // Light 3 is off while Lamp draws and on again afterwards.
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_TRUE(device.lightEnabled(3));
    const auto calls = device.calls();
    const auto draw = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.starts_with("DrawIndexedPrimitive(");
    });
    EXPECT_EQ(*(draw + 1), "LightEnable(3, 1)");
    EXPECT_NE(std::find(calls.begin(), draw, "LightEnable(3, 0)"), draw);
}

// C is a descendant of A, and A cannot be its own parent, so both attachments fail and A stays
// under the root. Attaching C to A then moves C off B, which leaves B with no children and A with
// B and C.
TEST_F(SceneGraphTest, AttachRefusesCyclesAndMovesReattachedChildren) {
    writer.Add(Object("A", "Scene Root", Translation(0, 0, 0), {}));
    writer.Add(Object("B", "A", Translation(0, 0, 0), {}));
    writer.Add(Object("C", "B", Translation(0, 0, 0), {}));
    Load();
    SceneObject& a = *scene->FindObject("A");
    SceneObject& c = *scene->FindObject("C");
    EXPECT_FALSE(scene->AttachChild(c, a));
    EXPECT_FALSE(scene->AttachChild(a, a));
    EXPECT_EQ(a.Parent(), &scene->Root());

    EXPECT_TRUE(scene->AttachChild(a, c));
    EXPECT_EQ(c.Parent(), &a);
    EXPECT_TRUE(scene->FindObject("B")->Children().empty());
    ASSERT_EQ(a.Children().size(), 2u);
    // The tree stays finite: updates and visibility terminate.
    scene->UpdateHierarchy();
    Scene::SetVisible(a, false);
}

// Swapping Stone for a transparent material on A's first mesh makes that mesh, and so the object,
// transparent, while the Glass mesh keeps its own material.
TEST_F(SceneGraphTest, ReplaceMaterialRecomputesTransparency) {
    writer.Add(Object("A", "Scene Root", Translation(0, 0, 0),
                      {MakeMesh(0x112, 3, 1, "Stone", 1), MakeMesh(0x112, 3, 1, "Glass", 2)}));
    Load();
    MeshMaterial* stone = scene->FindMaterial("Stone");
    auto clear = std::make_unique<FakeMaterial>(1, true);
    MeshMaterial* replacement = clear.get();
    scene->AddMaterial("Clear", std::move(clear));
    Scene::ReplaceMaterial(Geom("A"), stone, replacement);
    EXPECT_EQ(Geom("A").CurrentMeshes()[0]->Material(), replacement);
    EXPECT_TRUE(Geom("A").CurrentMeshes()[0]->IsTransparent());
    EXPECT_EQ(Geom("A").CurrentMeshes()[1]->Material(), scene->FindMaterial("Glass"));
    EXPECT_TRUE(Geom("A").IsTransparent());
}

namespace {

// Tells when it is destroyed.
class WatchedMaterial : public FakeMaterial {
public:
    // The destructor writes through a reference, so the flag must outlive the material.
    explicit WatchedMaterial(bool& destroyed) : m_destroyed(destroyed) {}
    ~WatchedMaterial() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

} // namespace

// A material entered under a name already taken (as the wheel's clones are)
// must not take away the one meshes still draw with.
TEST_F(SceneGraphTest, AMaterialReplacedUnderItsNameLivesOnWithTheScene) {
    writer.Add(
        Object("A", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 3, 1, "Stone", 1)}));
    Load();
    bool firstGone = false, secondGone = false;
    auto first = std::make_unique<WatchedMaterial>(firstGone);
    WatchedMaterial* inUse = first.get();
    scene->AddMaterial("Copy", std::move(first));
    Scene::ReplaceMaterial(Geom("A"), scene->FindMaterial("Stone"), inUse);
    scene->AddMaterial("Copy", std::make_unique<WatchedMaterial>(secondGone));

    // The first Copy stays alive and is still drawn by A after a second material takes its name;
    // both are destroyed only when the scene goes.
    EXPECT_FALSE(firstGone);
    EXPECT_NE(scene->FindMaterial("Copy"), inUse);
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"A/0"}));
    EXPECT_FALSE(inUse->applied.empty());
    scene.reset();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
}

// A damaged material record named by several meshes is decoded and logged
// once; every mesh goes without it.
TEST_F(SceneGraphTest, ADamagedMaterialIsReportedOnceForAllItsMeshes) {
    MaterialRecord damaged{"Broken", {}, 0, {}};
    // A slot value the decoder rejects makes this record the damaged one.
    damaged.slots.push_back({static_cast<MapSlot>(2), 0, 0, {{"b.jpg", 1, 1}}});
    writer.Add("Broken", "M", EncodeMaterial(damaged));
    writer.Add(Object("A", "Scene Root", Translation(0, 0, 0),
                      {MakeMesh(0x112, 3, 1, "Broken", 1), MakeMesh(0x112, 3, 1, "Broken", 2)}));
    writer.Add(
        Object("B", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 3, 1, "Broken", 3)}));
    // g_Log is process-wide, so only the text this load adds is examined.
    const size_t before = g_Log.GetText().size();
    Load();
    const std::string logged = g_Log.GetText().substr(before);
    const std::string line = "Scene record \"Broken\" (M) skipped";
    const size_t first = logged.find(line);
    ASSERT_NE(first, std::string::npos) << logged;
    // The skip line appears once, although three meshes in two objects name Broken.
    EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << logged;
    EXPECT_EQ(Geom("A").CurrentMeshes()[1]->Material(), nullptr);
    EXPECT_EQ(Geom("B").CurrentMeshes()[0]->Material(), nullptr);
}

// A cube map built from a scene's image goes when the scene goes, with the
// image it was keyed by; another scene's entry stays.
TEST_F(SceneGraphTest, TheCubeMapCacheLetsGoOfAGoneScenesImages) {
    // Both scenes hold a texture named sky1.jpg, and the one cube texture is cached under each of
    // them. The test drops its own cube reference once both entries exist.
    scene = std::make_unique<Scene>(&device);
    Scene other(&device);
    IDirect3DTexture8* mine = nullptr;
    IDirect3DTexture8* theirs = nullptr;
    IDirect3DCubeTexture8* cube = nullptr;
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &mine), D3D_OK);
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &theirs), D3D_OK);
    ASSERT_EQ(device.CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    scene->AddTexture("sky1.jpg", 3, mine);
    other.AddTexture("sky1.jpg", 3, theirs);
    CubeMapCache::Add(mine, cube);
    CubeMapCache::Add(theirs, cube);
    cube->Release();
    const size_t entries = CubeMapCache::Size();

    // Destroying the scene removes exactly one cache entry, the one keyed by its texture, and the
    // other scene's entry still finds the cube.
    scene.reset();
    EXPECT_EQ(CubeMapCache::Size(), entries - 1);
    IDirect3DCubeTexture8* kept = CubeMapCache::Find(theirs);
    EXPECT_EQ(kept, cube);
    // The test releases what Find returned before removing the remaining entry.
    if (kept != nullptr) {
        kept->Release();
    }
    CubeMapCache::Remove(theirs);
    // Left: the other scene's image, which it releases itself.
    EXPECT_EQ(device.liveObjectCount(), 1u) << device.leakReport();
}

// Records the order of modifier applications and the world matrix seen.
class OrderModifier : public SceneModifier {
public:
    // Logs tag@name:world x, with the six decimals that std::to_string gives a float.
    OrderModifier(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(tag) {}
    void Apply(SceneObject& object) override {
        m_log.push_back(m_tag + "@" + object.Name() + ":" + std::to_string(object.World()._41));
    }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

TEST_F(SceneGraphTest, ModifiersRunAfterTheSubtreeAndObeyTheSwitch) {
    writer.Add(Object("Tree", "Scene Root", Translation(2, 0, 0), {}));
    writer.Add(Object("Leaf", "Tree", Translation(3, 0, 0), {MakeMesh(0x112, 4, 2, "Stone", 1)}));
    Load();
    std::vector<std::string> log;
    OrderModifier first(log, "1"), second(log, "2"), leaf(log, "L");
    scene->FindObject("Tree")->AddModifier(&first);
    scene->FindObject("Tree")->AddModifier(&second);
    scene->FindObject("Leaf")->AddModifier(&leaf);
    // Leaf's modifier runs first and sees world x = 2 + 3 = 5; Tree's modifiers run after its
    // subtree, in the order they were added.
    scene->UpdateHierarchy();
    EXPECT_EQ(log,
              (std::vector<std::string>{"L@Leaf:5.000000", "1@Tree:2.000000", "2@Tree:2.000000"}));

    // The enable switch is static, so it is restored straight after the update and before the
    // expectation.
    SceneModifier::SetEnabled(false);
    log.clear();
    scene->UpdateHierarchy();
    SceneModifier::SetEnabled(true);
    EXPECT_TRUE(log.empty());
}

// The sway is prepared by the hierarchy update and done by the object's
// next draw, at the update's clock.
TEST_F(SceneGraphTest, NoiseModifierDisplacesThePooledVerticesWhenTheObjectIsNextDrawn) {
    writer.Add(
        Object("Bush", "Scene Root", Translation(0, 0, 0), {MakeMesh(0x112, 6, 2, "Stone", 1)}));
    Load();
    GeomObject& bush = Geom("Bush");
    NoiseModifier noise;
    NoiseModifier::Settings settings;
    settings.scale = 0.37f;
    settings.frequency = 1.0f;
    settings.seed = 3.0f;
    settings.amplitude[0] = settings.amplitude[1] = settings.amplitude[2] = 5.0f;
    noise.Configure(settings);
    NoiseSceneModifier modifier(noise);
    bush.AddModifier(&modifier);

    const Mesh& mesh = *bush.CurrentMeshes()[0];
    // Copies this mesh's bytes out of the shared vertex buffer, starting at its base vertex.
    const auto pooled = [&] {
        BYTE* data = nullptr;
        EXPECT_EQ(mesh.VertexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
        const BYTE* first = data + mesh.BaseVertex() * mesh.VertexSize();
        std::vector<BYTE> bytes(first, first + mesh.VertexCount() * mesh.VertexSize());
        mesh.VertexBuffer()->Unlock();
        return bytes;
    };
    const std::vector<BYTE> rest = pooled();
    SceneModifier::SetClock(1.25f);
    scene->UpdateHierarchy();
    ASSERT_TRUE(noise.IsInitialised());
    // The update prepares the noise but leaves the pooled vertices untouched.
    EXPECT_EQ(pooled(), rest);

    SceneModifier::SetClock(9.0f);
    // The draw happens with the clock at 9, yet reapplying the noise at 1.25 reproduces its bytes,
    // so the draw used the update's clock.
    bush.Draw(&device, 0);
    const std::vector<BYTE> swayed = pooled();
    // Positions moved, the rest of each vertex and the CPU copy did not.
    EXPECT_NE(0, std::memcmp(swayed.data(), mesh.Vertices().data(), 12));
    // The position is a vertex's first 12 bytes, three floats; everything after it must still
    // match the CPU copy.
    EXPECT_EQ(0,
              std::memcmp(swayed.data() + 12, mesh.Vertices().data() + 12, mesh.VertexSize() - 12));
    noise.Apply(bush, 1.25f);
    EXPECT_EQ(pooled(), swayed);

    // A frame that does not draw the object leaves it; the next draw uses
    // the latest update's clock.
    SceneModifier::SetClock(2.5f);
    scene->UpdateHierarchy();
    SceneModifier::SetClock(3.0f);
    scene->UpdateHierarchy();
    EXPECT_EQ(pooled(), swayed);
    bush.Draw(&device, 0);
    const std::vector<BYTE> later = pooled();
    noise.Apply(bush, 3.0f);
    EXPECT_EQ(pooled(), later);
    // Of two updates with no draw between them, the draw uses the later one, at 3.0.
    EXPECT_NE(later, swayed);

    // The modifier lives on this stack frame and the clock is shared, so both are undone before
    // the test ends.
    bush.RemoveModifier(&modifier);
    SceneModifier::SetClock(0.0f);
}

TEST(ScenePatternTest, MatchesWholeNames) {
    // A pattern must match the whole name: extra characters before or after the match make it
    // fail, and an invalid pattern matches nothing.
    EXPECT_TRUE(PatternMatch("WfNoiseScale", "^WfNoise.*"));
    EXPECT_FALSE(PatternMatch("MyWfNoiseScale", "^WfNoise.*"));
    EXPECT_FALSE(PatternMatch("Bush01x", "Bush0[0-9]"));
    EXPECT_FALSE(PatternMatch("anything", "(unclosed"));
}

TEST(SceneLoadTest, MissingFileAndResourceLeaveOnlyTheRoot) {
    RecordingDevice device;
    Scene scene(&device);
    // Loading fails and leaves no objects and a root with no children.
    EXPECT_FALSE(scene.Load("no-such-scene.sss", 4242));
    EXPECT_TRUE(scene.Objects().empty());
    EXPECT_TRUE(scene.Root().Children().empty());
}

} // namespace
