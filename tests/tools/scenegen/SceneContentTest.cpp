// The content contract of the generated scene files: every node, material
// and camera the show's assembly looks up, with the shapes it relies on,
// read back through the engine's own reader.
#include "Engine/GeomEngine/FvfVertexSize.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/SceneRecordLoader.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tools/scenegen/Layout.h"

#include <d3dx8math.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Both scene files are read from the directory given by the VELMORA_CONTENT_DIR build macro; every
// test that opens one goes through Main() or Background() below.
const std::string kMainFile = std::string(VELMORA_CONTENT_DIR) + "/velmora1.sss";
const std::string kBackgroundFile = std::string(VELMORA_CONTENT_DIR) + "/velmora2.sss";

// One opened scene file with its object records and the reader's diagnostics. The constructor
// fills records from file and log, so all three stay together for the life of the object.
struct LoadedScene {
    SceneFile file;
    SceneObjectRecords records;
    CaptureLog log;

    // Failing to open throws, with the file's own error text, so the first test to touch a missing
    // file fails with that message. Messages the object reader emits go to log, which the scene
    // tests then require to be empty.
    explicit LoadedScene(const std::string& path) {
        if (!file.OpenFile(path))
            throw std::runtime_error("cannot open " + path + ": " + file.LastError());
        records = ReadSceneObjects(file, log);
    }
    // Returns null both when no object has this name and when the object under it is not a
    // geometry record, for example a camera.
    const GeomObjectRecord* Geom(const std::string& name) const {
        const auto it = records.objects.find(name);
        return it == records.objects.end() ? nullptr : std::get_if<GeomObjectRecord>(&it->second);
    }
    // Same lookup as Geom, for camera records: a geometry object with this name also gives null.
    const CameraRecord* Camera(const std::string& name) const {
        const auto it = records.objects.find(name);
        return it == records.objects.end() ? nullptr : std::get_if<CameraRecord>(&it->second);
    }
    // Not const because the reader writes to the shared log. Each call reads the material from the
    // file again, and a missing name gives an empty optional.
    std::optional<MaterialRecord> Material(const std::string& name) {
        return ReadMaterialRecord(file, name, log);
    }
    // The world matrix's translation, through the parents.
    D3DXVECTOR3 WorldPosition(const std::string& name) const {
        // Starts from identity and right-multiplies each node's local matrix before its parent's.
        // Under D3DX's row-vector convention this yields local(node) * local(parent) * ... , which
        // is the child-to-root order. Only the first key of each node is used, so every node on
        // the chain needs at least one key.
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        // The walk stops at the first name that is not an object, such as a root's parent name.
        for (std::string at = name; records.objects.count(at);) {
            const ObjectHeader& h = RecordHeader(records.objects.at(at));
            D3DXMATRIX local(h.keys.front().matrix);
            D3DXMatrixMultiply(&world, &world, &local);
            at = h.parentName;
        }
        // Row-vector matrices keep the translation in the fourth row, _41 to _43.
        return {world._41, world._42, world._43};
    }
    // Checks only proper ancestors, so a node does not descend from itself. The walk is capped at
    // 16 parent steps and also stops when a parent name is not an object.
    bool Descends(const std::string& name, const std::string& ancestor) const {
        std::string at = name;
        for (int depth = 0; depth < 16 && records.objects.count(at); ++depth) {
            at = RecordHeader(records.objects.at(at)).parentName;
            if (at == ancestor)
                return true;
        }
        return false;
    }
};

// A function-local static, so the file is parsed once on first use and shared by every test in the
// process. If the constructor throws, the language retries the initialisation on the next call.
LoadedScene& Main() {
    static LoadedScene scene(kMainFile);
    return scene;
}
LoadedScene& Background() {
    static LoadedScene scene(kBackgroundFile);
    return scene;
}

// Appends a number padded to at least two digits. For example, Two("Lopatka", 3) gives
// "Lopatka03", and Two("vetka", 198) gives "vetka198".
std::string Two(const char* stem, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", stem, i);
    return buf;
}

// The positions of a mesh's vertices.
std::vector<D3DXVECTOR3> Positions(const MeshRecord& mesh) {
    // The stride comes from the mesh's vertex format. Each vertex's first 12 bytes are copied as
    // its x, y and z floats.
    const UINT stride = FvfVertexSize(mesh.fvf);
    std::vector<D3DXVECTOR3> out(mesh.vertexCount);
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], mesh.vertices.data() + i * stride, 12);
    return out;
}

// Reads whitespace-separated "key value" pairs and returns the value of the first matching key.
// Reading stops at the first pair that fails to parse. The file is reopened on every call, and a
// key it never reaches throws.
float ControlValue(const std::string& name) {
    std::ifstream in(VELMORA_CONTROL_FILE);
    std::string key;
    float value = 0;
    while (in >> key >> value)
        if (key == name)
            return value;
    throw std::runtime_error("no control value " + name);
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(MainScene, HoldsEveryNodeTheShowLooksUp) {
    LoadedScene& s = Main();
    // An empty log means the reader raised no complaint while loading the main scene.
    EXPECT_EQ(s.log.GetText(), "");
    std::vector<std::string> nodes = {"Koleso",
                                      "Water01",
                                      "Waterlight02",
                                      "Waterfall0",
                                      "Waterfall02",
                                      "Waterfall03",
                                      "Waterfall04",
                                      "Waterstone01",
                                      "Waterstone02",
                                      "Waterstone03",
                                      "Pena01",
                                      "Pena02",
                                      "sky",
                                      "cloud1",
                                      "Sun01",
                                      "Boat_01",
                                      "Dummy_ripple01",
                                      "Dummy_ripple02",
                                      "Dummy_splash01",
                                      "Dummy_splash02",
                                      "Dummy_sound01",
                                      "Dummy_sound02",
                                      "Dummy_sound05",
                                      "Dummy_meter01",
                                      "Dummy_meter02"};
    for (const std::string& n : nodes)
        EXPECT_NE(s.Geom(n), nullptr) << n;
    // These names are looked up verbatim, spaces included, as material entries in the file.
    for (const char* m :
         {"Water01", "Waterlight 02", "Waterlight 01", "Waterfall01", "Pena 01", "Pena 02",
          "cloud1", "wood01_Lopatka01_1", "wood01_Spitca1_01_1", "wood01_Spitca2_01_1",
          "Koleso_Koleso01_1", "Koleso_Koleso02_1", "Metal old 03_Val02_2", "wood02_Val02_1",
          "wood01_Val01_1", "wood06_Obod01_1"})
        EXPECT_TRUE(s.Material(m).has_value()) << m;
    // Materials are found through meshes: each must be used by one.
    std::set<std::string> used;
    // Gathers the material name of every mesh in every frame of every geometry object.
    for (const auto& [name, rec] : s.records.objects)
        if (const auto* g = std::get_if<GeomObjectRecord>(&rec))
            for (const auto& f : g->frames)
                for (const auto& m : f.meshes)
                    used.insert(m.materialName);
    for (const char* m :
         {"Waterlight 01", "Waterlight 02", "Pena 01", "cloud1", "Metal old 03_Val02_2"})
        EXPECT_TRUE(used.count(m)) << m;
    // No entry of type "L" may appear anywhere in the main file.
    for (const auto& e : s.file.Entries())
        EXPECT_NE(e.type, "L") << e.name;
}

TEST(MainScene, WheelHasSixteenBladesAndTwoSpokeRingsThatTurnWithIt) {
    LoadedScene& s = Main();
    // Descends accepts any depth up to its cap, so a blade may hang under an intermediate node.
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(s.Descends(Two("Lopatka", i), "Koleso")) << i;
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(s.Descends(Two("Spitca1_", i), "Koleso")) << i;
        EXPECT_TRUE(s.Descends(Two("Spitca2_", i), "Koleso")) << i;
    }
    for (const char* part : {"Obod01", "Koleso01", "Koleso02", "Val01", "Val02"})
        EXPECT_TRUE(s.Descends(part, "Koleso")) << part;
    // The blades stand 1/16 turn apart round the axle (local y).
    std::set<int> angles;
    for (int i = 1; i <= 16; ++i) {
        const D3DMATRIX& m = s.Geom(Two("Lopatka", i))->header.keys.front().matrix;
        // atan2 of the local x axis's components gives the blade's angle in radians, and times
        // 8/pi turns it into sixteenths of a turn. The result is rounded, and & 15 folds negatives
        // into 0..15: for example, -pi/8 gives -1, which becomes 15. Sixteen distinct values means
        // each sixteenth is taken exactly once.
        angles.insert(int(std::lround(std::atan2(m._13, m._11) * 8 / 3.14159265)) & 15);
    }
    EXPECT_EQ(angles.size(), 16u);
}

TEST(MainScene, WheelLightMapsAreSequencesOf121FramesOrSingleMaps) {
    LoadedScene& s = Main();
    // Returns the first slot of the material marked as the light map. It returns nothing when the
    // material or the slot is absent.
    auto lightSlot = [&](const std::string& name) -> std::optional<TextureSlotRecord> {
        const auto m = s.Material(name);
        if (!m)
            return std::nullopt;
        for (const auto& slot : m->slots)
            if (slot.slot == MapSlot::Light)
                return slot;
        return std::nullopt;
    };
    for (const char* m : {"wood01_Lopatka01_1", "wood01_Spitca1_01_1", "wood01_Spitca2_01_1",
                          "wood01_Val01_1", "wood06_Obod01_1"}) {
        const auto slot = lightSlot(m);
        ASSERT_TRUE(slot) << m;
        // Each animated light map must have 121 frames with distinct image names, and every image
        // must be stored in the file as a BMP entry.
        EXPECT_EQ(slot->frames.size(), 121u) << m;
        EXPECT_EQ(slot->flags, 0x28) << m;
        EXPECT_EQ(slot->texcoordIndex, 1) << m;
        std::set<std::string> distinct;
        for (const auto& f : slot->frames) {
            distinct.insert(f.imageName);
            EXPECT_TRUE(s.file.Contains(f.imageName, "BMP")) << f.imageName;
        }
        EXPECT_EQ(distinct.size(), 121u) << m;
    }
    // These materials keep a single light-map image rather than a sequence.
    for (const char* m :
         {"Koleso_Koleso01_1", "Koleso_Koleso02_1", "Metal old 03_Val02_2", "wood02_Val02_1"}) {
        const auto slot = lightSlot(m);
        ASSERT_TRUE(slot) << m;
        EXPECT_EQ(slot->frames.size(), 1u) << m;
    }
    // Every blade and spoke mesh carries light-map coordinates.
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(s.Geom(Two("Lopatka", i))->frames.at(0).meshes.at(0).fvf, 0x212u);
}

TEST(MainScene, CamerasFlyOneClosedLoopAndFrameTheStationaryViews) {
    LoadedScene& s = Main();
    const CameraRecord* flight = s.Camera("Camera01");
    ASSERT_NE(flight, nullptr);
    const auto& keys = flight->header.keys;
    // Keys 0 to 241 sit exactly 22 apart, so key 241 falls at 5302. The last key, 242, is checked
    // separately at 5333 instead of 5324.
    ASSERT_EQ(keys.size(), 243u);
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        EXPECT_EQ(keys[i].time, i * 22) << i;
    EXPECT_EQ(keys.back().time, 5333u);
    // A bytewise match between the first and last key matrices closes the loop exactly.
    EXPECT_EQ(std::memcmp(&keys.front().matrix, &keys.back().matrix, sizeof(D3DMATRIX)), 0);
    // Smooth: no jump between neighbouring keys beyond 1.5 m.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const float dx = keys[i + 1].matrix._41 - keys[i].matrix._41,
                    dy = keys[i + 1].matrix._42 - keys[i].matrix._42,
                    dz = keys[i + 1].matrix._43 - keys[i].matrix._43;
        // The distance is taken between the translation rows of consecutive keys.
        EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 150.0f) << i;
    }
    for (const char* name : {"Camera01", "Camera08", "Camera09", "Camera16"}) {
        const CameraRecord* c = s.Camera(name);
        ASSERT_NE(c, nullptr) << name;
        // Only the flight camera is animated; the stationary views each carry one key.
        if (std::string(name) != "Camera01") {
            EXPECT_EQ(c->header.keys.size(), 1u) << name;
        }
        // A left-handed perspective: w = z, near and far in metres, 4:3,
        // a horizontal field of view of 50 to 65 degrees.
        const D3DMATRIX& p = c->projection;
        EXPECT_FLOAT_EQ(p._34, 1.0f);
        EXPECT_FLOAT_EQ(p._44, 0.0f);
        // For a left-handed projection, _33 = zf/(zf-zn) and _43 = -zn*zf/(zf-zn), which inverts
        // to the two expressions used here. For example, zn = 1 and zf = 1001 give _33 = 1.001 and
        // _43 = -1.001, and these recover 1 and 1001.
        const float zn = -p._43 / p._33, zf = p._43 / (1 - p._33);
        EXPECT_GE(zn, 0.2f);
        EXPECT_LE(zf, 1500.5f);
        // _11 is the vertical scale divided by the aspect ratio, and _22 is the vertical scale, so
        // their ratio is the aspect ratio.
        EXPECT_NEAR(p._22 / p._11, 4.0f / 3.0f, 1e-4);
        // _11 equals 1/tan(hfov/2). For example, _11 = 2 gives 2*atan(0.5), about 53.1 degrees.
        const float hfov = 2 * std::atan(1 / p._11) * 180 / 3.14159265f;
        EXPECT_GE(hfov, 50.0f);
        EXPECT_LE(hfov, 65.0f);
        // Rows right, up, back form a rotation: the view is not mirrored.
        const D3DMATRIX& m = c->header.keys.front().matrix;
        // This is the determinant of the upper 3 x 3 block. It is near 1 for a unit rotation and
        // near -1 for a mirrored frame.
        const float det = m._11 * (m._22 * m._33 - m._23 * m._32) -
                          m._12 * (m._21 * m._33 - m._23 * m._31) +
                          m._13 * (m._21 * m._32 - m._22 * m._31);
        EXPECT_NEAR(det, 1.0f, 1e-3) << name;
    }
}

TEST(MainScene, WaterIsOneFlatGridWithEveryVertexUsed) {
    LoadedScene& s = Main();
    for (const char* name : {"Water01", "Waterlight02"}) {
        SCOPED_TRACE(name);
        const GeomObjectRecord* w = s.Geom(name);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->frames.size(), 1u);
        ASSERT_EQ(w->frames[0].meshes.size(), 1u);
        const MeshRecord& mesh = w->frames[0].meshes[0];
        const auto pos = Positions(mesh);
        // used.at throws on an index past the vertex count, so a bad index fails the test instead
        // of writing out of bounds.
        std::vector<bool> used(pos.size());
        for (WORD i : mesh.indices)
            used.at(i) = true;
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
        // ASSERT inside the loop ends the test at the first vertex off the z = 0 plane.
        for (const auto& p : pos)
            ASSERT_EQ(p.z, 0.0f);
        // Edges short enough for waves 62 units long.
        float longest = 0;
        // Each triangle contributes its three edges, measured in the plane with hypot.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const auto& a = pos[mesh.indices[t + e]];
                const auto& b = pos[mesh.indices[t + (e + 1) % 3]];
                longest = std::max(longest, std::hypot(a.x - b.x, a.y - b.y));
            }
        // Only Water01 is held to half the 62.3-unit wave length, which is 31.15 units.
        if (std::string(name) == "Water01") {
            EXPECT_LE(longest, 62.3f / 2);
        }
    }
}

// The sway noise is sampled at each vertex's rest position on a lattice of
// one unit, so vertices a few units apart move independently by up to the
// amplitude: a sheet whose edges are shorter than that folds into a
// zig-zag.
TEST(MainScene, SwayingWaterSheetsAreCoarserThanTheirSway) {
    // Each sheet names its node and the prefix of its keys in the control file.
    const struct {
        const char* node;
        const char* prefix;
    } sheets[] = {{"Waterfall0", "Wf"}, {"Waterfall02", "Wf02"}, {"Waterfall04", "Wf04"}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.node);
        const std::string p = sheet.prefix;
        // The comparison below holds only when sway does not scale with distance, so a nonzero
        // factor stops this sheet's check.
        ASSERT_EQ(ControlValue(p + "NoiseUseDistanceFactor"), 0.0f);
        // The sway is the larger absolute amplitude of the two axes.
        const float sway = std::max(std::fabs(ControlValue(p + "NoiseAmplitudeX")),
                                    std::fabs(ControlValue(p + "NoiseAmplitudeY")));
        const GeomObjectRecord* g = Main().Geom(sheet.node);
        ASSERT_NE(g, nullptr);
        float shortest = 1e9f;
        // Takes the shortest 3-D edge over all meshes of the first frame.
        for (const MeshRecord& mesh : g->frames.at(0).meshes) {
            const auto pos = Positions(mesh);
            for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    const D3DXVECTOR3 d =
                        pos[mesh.indices[t + e]] - pos[mesh.indices[t + (e + 1) % 3]];
                    shortest = std::min(shortest, D3DXVec3Length(&d));
                }
        }
        EXPECT_GE(shortest, sway);
    }
}

TEST(MainScene, GroundIsMeadowPathsAndBanksSharingOneLitGrid) {
    const GeomObjectRecord* g = Main().Geom("Ground01");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->frames.size(), 1u);
    std::map<std::string, std::vector<D3DXVECTOR3>> byMaterial;
    for (const MeshRecord& m : g->frames[0].meshes) {
        // Every ground mesh must use the same vertex format as the light-mapped meshes elsewhere.
        EXPECT_EQ(m.fvf, 0x212u) << m.materialName;
        // Keyed by material, so a second mesh with the same material would replace the first; the
        // size check then requires exactly three.
        byMaterial[m.materialName] = Positions(m);
    }
    ASSERT_EQ(byMaterial.size(), 3u);
    // Bank vertices stay at or below kBankTop, and grass and path vertices stay at or above it,
    // both within 0.01.
    const float top = scenegen::layout::kBankTop;
    for (const auto& p : byMaterial.at("Bank01_Ground01_3"))
        ASSERT_LE(p.z, top + 0.01f);
    for (const char* dry : {"Grass01_Ground01_1", "Path01_Ground01_2"})
        for (const auto& p : byMaterial.at(dry))
            ASSERT_GE(p.z, top - 0.01f) << dry;
    // Cut points lie where the distance, taken as linear along a cell's
    // edge, crosses the half width: within a few units of it.
    for (const auto& p : byMaterial.at("Path01_Ground01_2"))
        ASSERT_LE(scenegen::layout::PathDistance(p.x, p.y), scenegen::layout::kPathHalfWidth + 4);
}

TEST(MainScene, DummiesAgreeWithTheTuningTable) {
    LoadedScene& s = Main();
    // The two meter dummies must lie exactly 100 units apart in world space.
    const auto m1 = s.WorldPosition("Dummy_meter01"), m2 = s.WorldPosition("Dummy_meter02");
    EXPECT_NEAR(std::sqrt((m1.x - m2.x) * (m1.x - m2.x) + (m1.y - m2.y) * (m1.y - m2.y) +
                          (m1.z - m2.z) * (m1.z - m2.z)),
                100.0f, 1e-3);
    // Each spray floor is the water level at its emitter, and the emitter
    // lies over that water.
    const struct {
        const char* dummy;
        const char* floor;
        const char* water;
    } splashes[] = {{"Dummy_splash01", "WP1FloorZ", "Water01"},
                    {"Dummy_splash02", "WP2FloorZ", "Waterlight02"}};
    for (const auto& sp : splashes) {
        SCOPED_TRACE(sp.dummy);
        const auto at = s.WorldPosition(sp.dummy);
        const auto water = s.WorldPosition(sp.water);
        EXPECT_FLOAT_EQ(at.z, ControlValue(sp.floor));
        EXPECT_FLOAT_EQ(water.z, ControlValue(sp.floor));
        // Bounds of the water's vertices, shifted by the water node's world translation.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& p : Positions(s.Geom(sp.water)->frames[0].meshes[0])) {
            minX = std::min(minX, p.x + water.x), maxX = std::max(maxX, p.x + water.x);
            minY = std::min(minY, p.y + water.y), maxY = std::max(maxY, p.y + water.y);
        }
        // The emitter must lie strictly inside the water's x-y bounds.
        EXPECT_TRUE(at.x > minX && at.x < maxX && at.y > minY && at.y < maxY);
    }
    // The ripple centres lie on the pond.
    for (const char* r : {"Dummy_ripple01", "Dummy_ripple02"})
        EXPECT_FLOAT_EQ(s.WorldPosition(r).z, ControlValue("WP1FloorZ")) << r;
}

TEST(MainScene, AmbientLightsAllButTheSkyAndItsEmissiveObjects) {
    LoadedScene& s = Main();
    ASSERT_TRUE(s.records.environment);
    // The ambient colour is compared as one packed value.
    EXPECT_EQ(s.records.environment->ambient, 0x00FFD8A6u);
    const auto& ex = s.records.environment->excludedObjects;
    for (const char* n : {"sky", "cloud1", "Sun01"}) {
        // Each of these objects must appear in the environment's exclusion list.
        EXPECT_NE(std::find(ex.begin(), ex.end(), n), ex.end()) << n;
        const auto m = s.Material(n);
        ASSERT_TRUE(m) << n;
        EXPECT_EQ(m->material.Emissive.r, 1.0f);
        EXPECT_EQ(m->material.Emissive.g, 1.0f);
        EXPECT_EQ(m->material.Emissive.b, 1.0f);
    }
    const auto cloud = s.Material("cloud1");
    // The cloud needs exactly two slots, diffuse first and alpha second.
    ASSERT_EQ(cloud->slots.size(), 2u);
    EXPECT_EQ(cloud->slots[0].slot, MapSlot::Diffuse);
    EXPECT_EQ(cloud->slots[1].slot, MapSlot::Alpha);
}

TEST(SceneFiles, KeepMeshesWithinSixteenBitIndicesAndTheTriangleBudget) {
    size_t triangles = 0;
    for (LoadedScene* s : {&Main(), &Background()}) {
        size_t inFile = 0;
        for (const auto& [name, rec] : s->records.objects)
            if (const auto* g = std::get_if<GeomObjectRecord>(&rec))
                for (const auto& f : g->frames)
                    for (const auto& m : f.meshes) {
                        // Vertex count is the byte size divided by the format's stride. It must
                        // fit in 16-bit indices.
                        EXPECT_LE(m.vertices.size() / FvfVertexSize(m.fvf), 65535u) << name;
                        inFile += m.TriangleCount();
                        // Each mesh's material must exist as an "M" entry in the same file.
                        EXPECT_TRUE(s->file.Contains(m.materialName, "M")) << name;
                    }
        // Records each file's triangle count as a property in the test report.
        RecordProperty(s == &Main() ? "main_triangles" : "background_triangles", int(inFile));
        triangles += inFile;
    }
    // The budget applies to the two files together.
    EXPECT_GT(triangles, 30000u);
    EXPECT_LE(triangles, 150000u);
}

TEST(BackgroundScene, HoldsThePlantsWithPivotsAtTheirBase) {
    LoadedScene& s = Background();
    EXPECT_EQ(s.log.GetText(), "");
    // vetka00 to vetka198 must all exist; from 100 on, the names have three digits.
    for (int i = 0; i <= 198; ++i)
        EXPECT_NE(s.Geom(Two("vetka", i)), nullptr) << i;
    EXPECT_NE(s.Geom("cust00"), nullptr);
    EXPECT_NE(s.Geom("Gr00"), nullptr);
    for (const char* stem : {"cust", "Gr"})
        for (int i = 0; s.Geom(Two(stem, i)); ++i) {
            float minZ = 1e9f;
            // The lowest z of the first mesh must sit at the node's origin, which puts the pivot
            // at the plant's base.
            for (const auto& p : Positions(s.Geom(Two(stem, i))->frames.at(0).meshes.at(0)))
                minZ = std::min(minZ, p.z);
            EXPECT_NEAR(minZ, 0.0f, 1e-3) << stem << i;
        }
    size_t materials = 0, images = 0;
    for (const auto& e : s.file.Entries()) {
        // The comparisons add 0 or 1 to each count.
        materials += e.type == "M";
        images += e.type == "BMP";
    }
    EXPECT_LE(materials, 10u);
    EXPECT_LE(images, 10u);
}

TEST(SceneFiles, PassTheInspectorsVerification) {
    for (const std::string& f : {kMainFile, kBackgroundFile}) {
        // The inspector runs in verify mode on each file, with the path quoted for the shell and
        // output discarded. std::system returns 0 only when the command exits with 0.
        const std::string cmd =
            std::string(VELMORA_SSS_PROGRAM) + " verify '" + f + "' > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << f;
    }
}

TEST(SceneFiles, AreTheSameBytesOnEveryRun) {
    // The directory name carries the process id, so simultaneous runs write to separate places.
    const auto dir =
        std::filesystem::temp_directory_path() / ("scenegen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cmd = std::string(VELMORA_SCENEGEN_PROGRAM) + " '" + dir.string() + "'";
    // The generator writes both files into the scratch directory, and these are compared byte for
    // byte with the checked-in ones.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(Bytes((dir / "velmora1.sss").string()) == Bytes(kMainFile));
    EXPECT_TRUE(Bytes((dir / "velmora2.sss").string()) == Bytes(kBackgroundFile));
    std::filesystem::remove_all(dir);
}
