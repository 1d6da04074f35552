// The writer's files read back through SceneFile and the record loader with
// every field intact, and laid out as the shipped files are.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/RecordCompare.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/RecordEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Reads the little-endian 32-bit word at byte offset at; the top byte is widened to DWORD before
// the 24-bit shift so the result stays unsigned.
DWORD U32At(const std::vector<BYTE>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

class SceneFileRoundTrip : public ::testing::Test {
protected:
    // The built bytes are kept so tests can inspect the raw layout next to what SceneFile reports.
    void SetUp() override {
        bytes = scene.Build();
        ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(bytes))) << file.LastError();
    }

    TestScene scene = MakeTestScene();
    std::vector<BYTE> bytes;
    SceneFile file;
    CaptureLog log;
};

TEST_F(SceneFileRoundTrip, EntriesComeInByteOrderOfNameThenType) {
    const auto entries = file.Entries();
    ASSERT_EQ(entries.size(), scene.EntryCount());
    // The pairs must increase strictly, which also rules out duplicate keys in the sorted table.
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_LT(std::make_pair(entries[i - 1].name, entries[i - 1].type),
                  std::make_pair(entries[i].name, entries[i].type));
    }
    // Upper-case letters sort before lower-case ones, a prefix before its extensions.
    auto position = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const auto& e) { return e.name == name; }) -
               entries.begin();
    };
    EXPECT_LT(position("Sky0.jpg"), position("Stone01.jpg"));
    // Byte values decide the order: '0' (0x30) comes before '_' (0x5F), so Stone01.jpg leads, and
    // '1' (0x31) comes before 'L' (0x4C), so Water_1 leads.
    EXPECT_LT(position("Stone01.jpg"), position("Stone_1"));
    EXPECT_LT(position("Water_1"), position("Water_L_1ID0000.jpg"));
    EXPECT_LT(position("Blade 01"), position("Camera01"));
}

TEST_F(SceneFileRoundTrip, RecordsArePackedWithoutGapsInEntryOrder) {
    const DWORD tocLength = U32At(bytes, 0);
    EXPECT_EQ(file.TocLength(), tocLength);
    EXPECT_EQ(file.TocUnusedBytes(), 0u);
    // Blocks start right after the length word and the table. Each takes a 4-byte length word plus
    // that many payload bytes, and the running sum must land exactly on the file size.
    uint64_t expected = 4 + tocLength;
    for (const auto& entry : file.Entries()) {
        // Every high offset word in this file is zero.
        EXPECT_EQ(entry.offsetHigh, 0u);
        ASSERT_EQ(entry.offsetLow, expected) << entry.name;
        expected += 4 + U32At(bytes, entry.offsetLow);
    }
    EXPECT_EQ(expected, bytes.size());
}

TEST_F(SceneFileRoundTrip, EveryRecordConsumesExactlyItsPayload) {
    for (const auto& entry : file.Entries()) {
        RecordReader& reader = file.LoadRecord(entry.name, entry.type);
        // The layout check runs for each entry's type, including materials and images, which the
        // object loader does not touch.
        EXPECT_TRUE(CheckRecordLayout(reader, entry.type)) << entry.name;
    }
}

TEST_F(SceneFileRoundTrip, ObjectsCamerasLightsAndEnvironmentKeepEveryField) {
    const SceneObjectRecords records = ReadSceneObjects(file, log);
    EXPECT_EQ(log.GetText(), "");
    // The environment is kept apart from the objects, so the count is objects + cameras + lights
    // only.
    ASSERT_EQ(records.objects.size(),
              scene.objects.size() + scene.cameras.size() + scene.lights.size());
    for (const auto& expected : scene.objects) {
        SCOPED_TRACE(expected.name);
        const auto* got = std::get_if<GeomObjectRecord>(&records.objects.at(expected.name));
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(*got == expected);
    }
    for (const auto& expected : scene.cameras) {
        SCOPED_TRACE(expected.name);
        const auto* got = std::get_if<CameraRecord>(&records.objects.at(expected.name));
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(*got == expected);
    }
    const auto* lamp = std::get_if<LightRecord>(&records.objects.at("Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(*lamp == scene.lights[0]);
    ASSERT_TRUE(records.environment.has_value());
    EXPECT_TRUE(*records.environment == scene.environment);

    // Spot checks: the camera has 243 keys, the last at time 5333; Mill has two frames, with 8
    // triangles in the first mesh; Group has no frames.
    const auto& camera = std::get<CameraRecord>(records.objects.at("Camera01"));
    ASSERT_EQ(camera.header.keys.size(), 243u);
    EXPECT_EQ(camera.header.keys.back().time, 5333u);
    const auto& mill = std::get<GeomObjectRecord>(records.objects.at("Mill"));
    EXPECT_EQ(mill.frames.size(), 2u);
    EXPECT_EQ(mill.frames[0].meshes[0].TriangleCount(), 8);
    EXPECT_TRUE(std::get<GeomObjectRecord>(records.objects.at("Group")).frames.empty());
}

TEST_F(SceneFileRoundTrip, MaterialsAndImagesReadOnDemandKeepEveryField) {
    for (const auto& expected : scene.materials) {
        SCOPED_TRACE(expected.name);
        // Materials and images are not part of ReadSceneObjects; each one is decoded by name only
        // when asked for.
        const auto got = ReadMaterialRecord(file, expected.name, log);
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(*got == expected);
    }
    for (const auto& [name, image] : scene.images) {
        const auto got = ReadImageRecord(file, name, log);
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_TRUE(std::equal(got->begin(), got->end(), image.begin(), image.end())) << name;
    }
    // Unknown names give nullopt and add nothing to the log.
    EXPECT_FALSE(ReadMaterialRecord(file, "NoSuchMaterial", log).has_value());
    EXPECT_FALSE(ReadImageRecord(file, "NoSuchImage.jpg", log).has_value());
    EXPECT_EQ(log.GetText(), "");

    const auto water = ReadMaterialRecord(file, "Water_1", log);
    EXPECT_EQ(water->slots[1].slot, MapSlot::Environment);
    EXPECT_EQ(water->slots[1].frames.size(), 7u);
    const auto stone = ReadMaterialRecord(file, "Stone_1", log);
    EXPECT_EQ(stone->slots[1].frames.size(), 121u);
    EXPECT_EQ(stone->slots[1].AddressU(), 3u); // clamp
    EXPECT_EQ(stone->slots[1].AddressV(), 3u);
    const auto leaves = ReadMaterialRecord(file, "Leaves_1", log);
    // The first slot of Leaves_1 both merges the following alpha slot and is colour keyed, and the
    // slot after it is the alpha map.
    EXPECT_TRUE(leaves->slots[0].MergesFollowingAlpha());
    EXPECT_TRUE(leaves->slots[0].ColorKeyed());
    EXPECT_EQ(leaves->slots[1].slot, MapSlot::Alpha);
    // The slot after a light-map slot is read whole.
    const auto fern = ReadMaterialRecord(file, "Fern_1", log);
    ASSERT_EQ(fern->slots.size(), 3u);
    EXPECT_EQ(fern->slots[2].slot, MapSlot::DiffuseAlpha);
    EXPECT_EQ(fern->slots[2].frames[0].imageName, "LeafAlpha.jpg");
}

TEST_F(SceneFileRoundTrip, ResolvesParentsAndExclusions) {
    // Top-level objects resolve to no parent name (nullopt), while cameras and lights take
    // geometry objects as parents like any other record.
    const SceneLinks links = ResolveSceneLinks(ReadSceneObjects(file, log), log);
    std::map<std::string, std::optional<std::string>> parents;
    std::vector<std::string> order;
    for (const auto& placement : links.placements) {
        parents[placement.name] = placement.parent;
        order.push_back(placement.name);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(parents.at("Mill"), std::nullopt);
    EXPECT_EQ(parents.at("Wheel"), "Mill");
    EXPECT_EQ(parents.at("Blade 01"), "Wheel");
    EXPECT_EQ(parents.at("Fern01"), "Group");
    EXPECT_EQ(parents.at("Camera02"), "Mill");
    EXPECT_EQ(parents.at("Lamp"), "Wheel");
    EXPECT_EQ(parents.at("Pond"), std::nullopt);

    // The test pins two exclusions in this order, Pond before Fern01, with Lamp as the light that
    // excludes Pond.
    ASSERT_EQ(links.exclusions.size(), 2u);
    EXPECT_EQ(links.exclusions[0].object, "Pond");
    EXPECT_EQ(links.exclusions[1].object, "Fern01");
    EXPECT_EQ(links.exclusions[0].light, "Lamp");

    EXPECT_EQ(log.GetText(), "");
}

// Writes the bytes to a temporary file named by process id, then opens it by path instead of from
// memory.
TEST(SceneFileOnDisk, OpensByFileNameAndReadsTheSameRecords) {
    const TestScene scene = MakeTestScene();
    const auto bytes = scene.Build();
    const auto path = std::filesystem::temp_directory_path() /
                      ("scenefile-roundtrip-" + std::to_string(::getpid()) + ".sss");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    SceneFile file;
    ASSERT_TRUE(file.OpenFile(path.string()));
    // SourceSize reports the file's length, which equals the number of bytes written.
    EXPECT_EQ(file.SourceSize(), bytes.size());
    CaptureLog log;
    const auto records = ReadSceneObjects(file, log);
    EXPECT_TRUE(std::get<GeomObjectRecord>(records.objects.at("Mill")) == scene.objects[0]);
    const auto image = ReadImageRecord(file, "Sky6.jpg", log);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), 46u);
    std::filesystem::remove(path);

    // Opening an empty path or the removed file fails, and the test expects LastError to remain
    // empty afterwards.
    EXPECT_FALSE(file.OpenFile(""));
    EXPECT_FALSE(file.OpenFile(path.string()));
    EXPECT_EQ(file.LastError(), "");
}

// The worked records of the main scene pin the byte layout of "GO" and "M".
TEST(SceneRecordLayout, WorkedRecordsHaveTheirDocumentedPayloadLengths) {
    GeomObjectRecord bal{"Bal01", StillHeader("Scene Root", Translation(0, 0, 0)), {}};
    // MakeMesh(0x212, 17, ...) gives 680 vertex bytes, 40 per vertex, and the whole GO payload
    // comes to 858 bytes.
    bal.frames.push_back({0, {MakeMesh(0x212, 17, 8, "wood02_Bal01_1", 1)}});
    EXPECT_EQ(bal.frames[0].meshes[0].vertices.size(), 680u);
    EXPECT_EQ(EncodeGeomObject(bal).size(), 858u);

    MaterialRecord fronton;
    fronton.name = "ALTAQUA_Fronton01_1";
    fronton.material.Diffuse = fronton.material.Ambient = {1, 1, 1, 0};
    TextureSlotRecord diffuse{MapSlot::Diffuse, 0, 0, {{"Stone01.jpg", 256, 256}}};
    TextureSlotRecord light{MapSlot::Light, 0x28, 1, {{"Fronton01_L_1ID0000.jpg", 128, 128}}};
    fronton.slots = {diffuse, light};
    const auto payload = EncodeMaterial(fronton);
    // A material with two slots of one frame each encodes to 142 bytes.
    EXPECT_EQ(payload.size(), 142u);
    RecordReader reader(payload);
    // The expected record has an empty name because the payload does not hold one, and the decode
    // must use up every payload byte.
    const MaterialRecord expected{"", fronton.material, 0, fronton.slots};
    EXPECT_TRUE(DecodeMaterial(reader) == expected);
    EXPECT_EQ(reader.Remaining(), 0u);
}

} // namespace
