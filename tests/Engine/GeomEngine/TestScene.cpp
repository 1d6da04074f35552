/*
 * Builds the fixture scene that the scene-file tests share, along with the helpers that make its
 * records. MakeTestScene fills a TestScene with every kind of record. Build passes those records
 * to a SceneFileWriter and returns the writer's bytes, and EntryCount counts what Build adds, with
 * the single environment counted as one. The helpers derive every value from their arguments, so
 * equal calls give byte-for-byte equal meshes, headers and images.
 * AddMainSceneCamerasAndEnvironment writes straight into a writer that the caller owns and builds.
 */
#include "tests/Engine/GeomEngine/TestScene.h"

#include "Engine/GeomEngine/FvfVertexSize.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <cstdio>
#include <cstring>

// Identity, with the offset placed in the fourth row as in the row-vector layout of Direct3D
// matrices.
D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

MeshRecord MakeMesh(DWORD fvf, WORD vertexCount, WORD triangleCount, const std::string& material,
                    int seed) {
    MeshRecord mesh;
    mesh.fvf = fvf;
    mesh.vertexCount = vertexCount;
    // The format's vertex size sets the floats per vertex. 0x212 gives 40 bytes, or 10 floats, so
    // 17 vertices take 170 floats.
    const size_t floats = FvfVertexSize(fvf) / sizeof(float) * vertexCount;
    for (size_t i = 0; i < floats; ++i) {
        // Values count up by 0.25 from the seed: seed 1 gives 1.0, 1.25, 1.5 and so on, so meshes
        // with different seeds differ.
        const float value = static_cast<float>(seed) + 0.25f * static_cast<float>(i);
        BYTE bytes[4];
        std::memcpy(bytes, &value, 4);
        mesh.vertices.insert(mesh.vertices.end(), bytes, bytes + 4);
    }
    for (WORD t = 0; t < triangleCount; ++t) {
        for (WORD corner = 0; corner < 3; ++corner) {
            // Corner c of triangle t takes (t + 5c + seed) mod vertexCount. For 17 vertices and
            // seed 1, triangle 0 is 1, 6, 11. vertexCount must be nonzero whenever triangles are
            // asked for.
            mesh.indices.push_back(static_cast<WORD>((t + corner * 5 + seed) % vertexCount));
        }
    }
    mesh.materialName = material;
    return mesh;
}

ObjectHeader StillHeader(const std::string& parent, const D3DMATRIX& matrix) {
    ObjectHeader header;
    header.parentName = parent;
    header.keys.push_back({0, matrix});
    return header;
}

std::vector<BYTE> FakeJpeg(size_t size, int seed) {
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The fill bytes vary with the seed and the position, truncated to a byte. The markers
        // then overwrite the first two and last two bytes, so size must be at least 4 for both
        // markers to stay whole.
        bytes[i] = static_cast<BYTE>(seed * 31 + i * 7);
    }
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[size - 2] = 0xFF;
    bytes[size - 1] = 0xD9;
    return bytes;
}

namespace {

TextureSlotRecord Slot(MapSlot id, WORD flags, WORD texcoord,
                       std::vector<TextureFrameRecord> frames) {
    TextureSlotRecord slot;
    slot.slot = id;
    slot.flags = flags;
    slot.texcoordIndex = texcoord;
    slot.frames = std::move(frames);
    return slot;
}

D3DMATERIAL8 Lighting(float level) {
    D3DMATERIAL8 m{};
    // Diffuse and ambient are the same grey with alpha 0, and the other terms are fixed, so
    // materials differ only by level.
    m.Diffuse = {level, level, level, 0.0f};
    m.Ambient = {level, level, level, 0.0f};
    m.Specular = {0.1f, 0.2f, 0.3f, 0.4f};
    m.Emissive = {0.0f, 0.0f, 0.05f, 0.0f};
    m.Power = 8.0f;
    return m;
}

} // namespace

TestScene MakeTestScene() {
    TestScene scene;

    // Images: one shared stone image, a leaf pair, 7 sky images, 121 light-map frames.
    scene.images.push_back({"Stone01.jpg", FakeJpeg(300, 1)});
    scene.images.push_back({"Leaf.jpg", FakeJpeg(120, 2)});
    scene.images.push_back({"LeafAlpha.jpg", FakeJpeg(90, 3)});
    std::vector<TextureFrameRecord> sky;
    for (int i = 0; i < 7; ++i) {
        // The sky images are 40 to 46 bytes long with seeds 10 to 16, so no two hold the same
        // bytes.
        scene.images.push_back({Numbered("Sky%d.jpg", i), FakeJpeg(40 + i, 10 + i)});
        sky.push_back({Numbered("Sky%d.jpg", i), 64, 64});
    }
    std::vector<TextureFrameRecord> lightFrames;
    for (int i = 0; i < 121; ++i) {
        // The names run Water_L_1ID0000 to Water_L_1ID0120, and each image is 24 bytes.
        scene.images.push_back({Numbered("Water_L_1ID%04d.jpg", i), FakeJpeg(24, 100 + i)});
        lightFrames.push_back({Numbered("Water_L_1ID%04d.jpg", i), 128, 128});
    }

    MaterialRecord stone{"Stone_1", Lighting(1.0f), 0, {}};
    stone.slots.push_back(Slot(MapSlot::Diffuse, 0x00, 0, {{"Stone01.jpg", 256, 256}}));
    // The light-map slot uses texture coordinate set 1 and refers to all 121 frames.
    stone.slots.push_back(Slot(MapSlot::Light, 0x28, 1, lightFrames));
    scene.materials.push_back(stone);

    // Shares the stone image with Stone_1.
    MaterialRecord wall{"Wall_1", Lighting(0.8f), 1, {}};
    // The same image name as Stone_1's diffuse slot, at a different declared size.
    wall.slots.push_back(Slot(MapSlot::Diffuse, 0x14, 0, {{"Stone01.jpg", 128, 128}}));
    scene.materials.push_back(wall);

    // Colour-keyed diffuse-alpha pair: a diffuse slot that asks to merge the
    // alpha slot that follows it.
    MaterialRecord leaves{"Leaves_1", Lighting(0.9f), 1, {}};
    leaves.slots.push_back(Slot(MapSlot::Diffuse, 0x2B, 0, {{"Leaf.jpg", 128, 128}}));
    leaves.slots.push_back(Slot(MapSlot::Alpha, 0x29, 0, {{"LeafAlpha.jpg", 128, 128}}));
    scene.materials.push_back(leaves);

    MaterialRecord water{"Water_1", Lighting(0.5f), 0, {}};
    water.slots.push_back(Slot(MapSlot::Diffuse, 0x00, 0, {{"Stone01.jpg", 64, 64}}));
    water.slots.push_back(Slot(MapSlot::Environment, 0x00, 0, sky));
    // The environment-alpha slot reuses the leaf alpha image.
    water.slots.push_back(Slot(MapSlot::EnvironmentAlpha, 0x00, 0, {{"LeafAlpha.jpg", 32, 32}}));
    scene.materials.push_back(water);

    // A light-map slot between two others: skipping it must leave the next slot readable.
    MaterialRecord fern{"Fern_1", Lighting(0.7f), 0, {}};
    fern.slots.push_back(Slot(MapSlot::Diffuse, 0x00, 0, {{"Leaf.jpg", 64, 64}}));
    // One frame of the light-map sequence, so Fern_1 and Stone_1 both refer to this image.
    fern.slots.push_back(Slot(MapSlot::Light, 0x28, 1, {{"Water_L_1ID0000.jpg", 32, 32}}));
    fern.slots.push_back(Slot(MapSlot::DiffuseAlpha, 0x29, 0, {{"LeafAlpha.jpg", 64, 64}}));
    scene.materials.push_back(fern);

    // Objects: Mill > Wheel > Blade 01, a grouping node, the pond, a fern under the group.
    GeomObjectRecord mill{"Mill", StillHeader(kSceneRootParentName, Translation(10, 20, 0)), {}};
    // Three meshes in frame 0, the last with an empty material name.
    mill.frames.push_back({0,
                           {MakeMesh(0x212, 17, 8, "Stone_1", 1),
                            MakeMesh(0x112, 9, 4, "Leaves_1", 2), MakeMesh(0x112, 3, 1, "", 3)}});
    // A second frame is stored but never shown.
    mill.frames.push_back({40, {MakeMesh(0x112, 4, 2, "Wall_1", 4)}});
    scene.objects.push_back(mill);

    // Wheel's header is filled in by hand: an animation range of 0 to 200 and three keys that
    // raise it 5 units per 100.
    GeomObjectRecord wheel{"Wheel", {}, {}};
    wheel.header.parentName = "Mill";
    wheel.header.animStart = 0;
    wheel.header.animEnd = 200;
    wheel.header.keys = {
        {0, Translation(0, 0, 0)}, {100, Translation(0, 0, 5)}, {200, Translation(0, 0, 10)}};
    wheel.frames.push_back({0, {MakeMesh(0x212, 12, 6, "Wall_1", 5)}});
    scene.objects.push_back(wheel);

    GeomObjectRecord blade{"Blade 01", StillHeader("Wheel", Translation(1, 0, 0)), {}};
    blade.frames.push_back({0, {MakeMesh(0x212, 6, 2, "Stone_1", 6)}});
    scene.objects.push_back(blade);

    // The grouping node has a header but no frames, so it carries no geometry.
    scene.objects.push_back({"Group", StillHeader(kSceneRootParentName, Translation(0, 0, 0)), {}});

    GeomObjectRecord fernObject{"Fern01", StillHeader("Group", Translation(3, 3, 0)), {}};
    fernObject.frames.push_back({0, {MakeMesh(0x112, 5, 3, "Fern_1", 7)}});
    scene.objects.push_back(fernObject);

    // Pond's parent is written as a literal name rather than through the constant.
    GeomObjectRecord pond{"Pond", StillHeader("Scene Root", Translation(0, -5, -1)), {}};
    pond.frames.push_back({0, {MakeMesh(0x112, 8, 6, "Water_1", 8)}});
    scene.objects.push_back(pond);

    // The animated camera: 243 keys from 0 to 5333.
    CameraRecord flight{"Camera01", {}, {}};
    flight.header.parentName = kSceneRootParentName;
    flight.header.animStart = 0;
    flight.header.animEnd = 5333;
    for (int i = 0; i < 243; ++i) {
        // Keys fall every 22 units, from 0 to 5302 for i up to 241. The last key is moved to 5333
        // to match animEnd.
        const DWORD time = i == 242 ? 5333 : static_cast<DWORD>(i * 22);
        flight.header.keys.push_back({time, Translation(static_cast<float>(i), 0.5f * i, 2.0f)});
    }
    // Both cameras share this matrix: identity, with _34 set to 1, _44 set to 0 and _33 changed.
    flight.projection = Translation(0, 0, 0);
    flight.projection._34 = 1.0f;
    flight.projection._44 = 0.0f;
    flight.projection._33 = 1.0001f;
    scene.cameras.push_back(flight);

    // A still camera placed under an object rather than under the root.
    CameraRecord still{"Camera02", StillHeader("Mill", Translation(0, -30, 4)), {}};
    still.projection = flight.projection;
    scene.cameras.push_back(still);

    // Parented to Wheel, the object with several keys.
    LightRecord lamp{"Lamp", StillHeader("Wheel", Translation(0, 0, 3)), {}, {}};
    lamp.light.Type = D3DLIGHT_POINT;
    lamp.light.Diffuse = {1.0f, 0.9f, 0.8f, 1.0f};
    lamp.light.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
    lamp.light.Ambient = {0.1f, 0.1f, 0.1f, 0.0f};
    lamp.light.Position = {1, 2, 3};
    lamp.light.Direction = {0, 0, -1};
    lamp.light.Range = 500.0f;
    lamp.light.Falloff = 1.0f;
    lamp.light.Attenuation0 = 1.0f;
    lamp.light.Attenuation1 = 0.01f;
    lamp.light.Attenuation2 = 0.001f;
    lamp.light.Theta = 0.5f;
    lamp.light.Phi = 1.0f;
    // "Nobody" names no object; "Camera02" is not geometry.
    lamp.excludedObjects = {"Pond", "Nobody", "Fern01", "Camera02"};
    scene.lights.push_back(lamp);

    scene.environment.name = "Environment";
    scene.environment.ambient = 0x00FFD8A6;
    // Missing, like Nobody above, names no object.
    scene.environment.excludedObjects = {"Pond", "Missing"};
    return scene;
}

std::vector<BYTE> TestScene::Build() const {
    // The single environment is always added, which is why EntryCount counts it as 1.
    SceneFileWriter writer;
    for (const auto& object : objects) {
        writer.Add(object);
    }
    for (const auto& camera : cameras) {
        writer.Add(camera);
    }
    for (const auto& light : lights) {
        writer.Add(light);
    }
    writer.Add(environment);
    for (const auto& material : materials) {
        writer.Add(material);
    }
    for (const auto& [name, bytes] : images) {
        writer.AddImage(name, bytes);
    }
    return writer.Build();
}

size_t TestScene::EntryCount() const {
    // For MakeTestScene this is 6 + 2 + 1 + 1 + 5 + 131 = 146.
    return objects.size() + cameras.size() + lights.size() + 1 + materials.size() + images.size();
}

std::string Numbered(const char* pattern, int i) {
    char name[64];
    // snprintf cuts names longer than 63 characters, and the pattern must take exactly one int.
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

void AddMainSceneCamerasAndEnvironment(SceneFileWriter& writer) {
    CameraRecord flight{"Camera01", StillHeader("Scene Root", Translation(0, 0, 0)), {}};
    // Keys at 22, 44 and so on up to 5324, since 5346 would pass 5333. That makes 242 keys, and
    // with StillHeader's key at 0 there are 243.
    for (DWORD t = 22; t <= 5333; t += 22) {
        flight.header.keys.push_back({t, Translation(static_cast<float>(t), 0, 0)});
    }
    writer.Add(flight);
    // Camera02, Camera03 and Camera04, each still at the origin.
    for (int i = 2; i <= 4; ++i) {
        writer.Add(CameraRecord{Numbered("Camera%02d", i),
                                StillHeader("Scene Root", Translation(0, 0, 0)), {}});
    }
    writer.Add(EnvironmentRecord{"Environment", 0x00FFD8A6, {"Object000"}});
}
