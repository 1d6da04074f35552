// Damaged records are skipped with one log line naming them, and the rest of
// the file still loads.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/ByteWriter.h"
#include "tools/sssfile/RecordEncoder.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <gtest/gtest.h>

namespace {

// Describes one damaged record. `what` labels the trace, `type` is the record type written into
// the table, `payload` holds the raw bytes, and `reason` is a piece of the expected log line.
struct BadRecord {
    const char* what;
    std::string type;
    std::vector<BYTE> payload;
    const char* reason; // part of the log line
};

// A "GO" payload with one frame holding one mesh written field by field.
std::vector<BYTE> GeomWithRawMesh(DWORD fvf, WORD vertexCount, DWORD vertexBytes,
                                  size_t vertexDataBytes, WORD indexCount, DWORD indexBytes,
                                  const std::vector<WORD>& indices) {
    // The mesh fields are written raw, so counts and byte sizes can disagree with each other and
    // with the data. The vertex data is vertexDataBytes zeros, and every entry of indices is
    // written even when indexCount says fewer.
    ByteWriter out;
    EncodeObjectHeader(out, StillHeader("Scene Root", Translation(0, 0, 0)));
    out.U16(1);
    out.U32(0);
    out.U16(1);
    out.U32(fvf);
    out.U16(vertexCount);
    out.U32(vertexBytes);
    out.Bytes(std::vector<BYTE>(vertexDataBytes, 0));
    out.U16(indexCount);
    out.U32(indexBytes);
    for (WORD i : indices) {
        out.U16(i);
    }
    out.String("");
    return out.Take();
}

std::vector<BadRecord> BadRecords() {
    std::vector<BadRecord> cases;

    GeomObjectRecord good{"x", StillHeader("Scene Root", Translation(0, 0, 0)), {}};
    good.frames.push_back({0, {MakeMesh(0x112, 4, 2, "", 1)}});
    // Cutting three bytes off a valid geometry payload makes the reader run out before the last
    // field.
    auto truncated = EncodeGeomObject(good);
    truncated.resize(truncated.size() - 3);
    cases.push_back({"read past the payload", "GO", truncated, "runs past the end"});

    // As the reason text says, format 0x112 has 32-byte vertices, so 4 vertices need 4 × 32 = 128
    // bytes and 100 fails. The next two cases give 128, so only their index fields are wrong.
    cases.push_back({"vertex bytes", "GO", GeomWithRawMesh(0x112, 4, 100, 100, 3, 6, {0, 1, 2}),
                     "vertex_bytes 100 is not 4 vertices of 32 bytes"});
    // Three indices need 2 × 3 = 6 bytes, but 8 are claimed and four indices are written.
    cases.push_back({"index bytes", "GO", GeomWithRawMesh(0x112, 4, 128, 128, 3, 8, {0, 1, 2, 3}),
                     "index_bytes 8 is not 2 x 3 indices"});
    // Index 1 holds 4, one past the last of vertices 0 to 3.
    cases.push_back({"index range", "GO", GeomWithRawMesh(0x112, 4, 128, 128, 3, 6, {0, 4, 2}),
                     "index 1 is 4, not below the vertex count 4"});
    cases.push_back({"vertex format", "GO", GeomWithRawMesh(0x110, 1, 12, 12, 0, 0, {}),
                     "unsupported vertex format 0x110"});

    // The header is stripped of its keys, and the reason shows that a key count of 0 is refused.
    ObjectHeader noKeys = StillHeader("Scene Root", Translation(0, 0, 0));
    noKeys.keys.clear();
    ByteWriter keyless;
    EncodeObjectHeader(keyless, noKeys);
    keyless.U16(0);
    cases.push_back({"no keys", "GO", keyless.Take(), "key_count is 0"});

    CameraRecord backwards{"x", {}, {}};
    // The key times go backwards, 10 then 5, and the reason names both keys by index and time.
    backwards.header.keys = {{10, Translation(0, 0, 0)}, {5, Translation(1, 0, 0)}};
    cases.push_back({"keys out of order", "C", EncodeCamera(backwards),
                     "transform key 1 at time 5 comes before key 0 at time 10"});

    // A hand-built camera payload claims 65535 keys but ends four bytes after the count, so the
    // claimed keys cannot fit in it.
    ByteWriter huge;
    huge.String("Scene Root");
    huge.U32(0);
    huge.U32(0);
    huge.U16(65535);
    huge.U32(0);
    cases.push_back({"key count beyond payload", "C", huge.Take(), "65535 transform keys need"});

    LightRecord light{"x", StillHeader("Scene Root", Translation(0, 0, 0)), {}, {}};
    light.light.Type = static_cast<D3DLIGHTTYPE>(9);
    cases.push_back({"light type", "L", EncodeLight(light), "unknown light type 9"});

    MaterialRecord material{"x", {}, 0, {}};
    material.slots.push_back({MapSlot::Diffuse, 0, 0, {{"a.jpg", 1, 1}}});
    // The second slot, slot 1 counting from 0, carries id 2, which the reason calls unknown.
    material.slots.push_back({static_cast<MapSlot>(2), 0, 0, {{"b.jpg", 1, 1}}});
    cases.push_back({"slot id", "M", EncodeMaterial(material), "slot 1: unknown slot_id 2"});

    EnvironmentRecord environment{"x", 0xFF, {"a", "b"}};
    auto shortEnvironment = EncodeEnvironment(environment);
    // Dropping the last byte leaves the environment record one byte short.
    shortEnvironment.pop_back();
    cases.push_back({"short environment", "Env", shortEnvironment, "runs past the end"});
    return cases;
}

// Builds a file holding a good mesh object "Good", its material "Mat" and the damaged record under
// the name "Bad". The caller owns the file, so later reads by name use the same open file.
SceneObjectRecords LoadWith(const BadRecord& bad, CaptureLog& log, SceneFile& file) {
    GeomObjectRecord good{"Good", StillHeader("Scene Root", Translation(0, 0, 0)), {}};
    good.frames.push_back({0, {MakeMesh(0x212, 3, 1, "Mat", 1)}});
    MaterialRecord material{"Mat", {}, 0, {}};
    SceneFileWriter writer;
    writer.Add(good);
    writer.Add(material);
    writer.Add("Bad", bad.type, bad.payload);
    EXPECT_TRUE(file.Open(std::make_unique<MemorySceneSource>(writer.Build())));
    return ReadSceneObjects(file, log);
}

TEST(MalformedRecords, EachIsSkippedWithALogLineAndTheLoadGoesOn) {
    for (const BadRecord& bad : BadRecords()) {
        SCOPED_TRACE(bad.what);
        CaptureLog log;
        SceneFile file;
        const SceneObjectRecords records = LoadWith(bad, log, file);
        EXPECT_EQ(records.objects.count("Good"), 1u);
        EXPECT_EQ(records.objects.count("Bad"), 0u);
        // For a material, the load itself must log nothing. The single line appears only when
        // "Bad" is read by name, and "Mat" still reads.
        if (bad.type == "M") {
            EXPECT_EQ(log.GetText(), "");
            EXPECT_FALSE(ReadMaterialRecord(file, "Bad", log).has_value());
            EXPECT_TRUE(ReadMaterialRecord(file, "Mat", log).has_value());
        }
        if (bad.type == "Env") {
            // A damaged environment leaves the records with no environment at all.
            EXPECT_FALSE(records.environment.has_value());
        }
        // Every case ends with exactly one line, starting with the record's name and type.
        EXPECT_EQ(log.LineCount(), 1u) << log.GetText();
        const std::string expected = "Error: Scene record \"Bad\" (" + bad.type + ") skipped: ";
        EXPECT_TRUE(log.Contains(expected)) << log.GetText();
        EXPECT_TRUE(log.Contains(bad.reason)) << log.GetText();
    }
}

TEST(MalformedRecords, RecordOutsideTheFileIsSkippedWithALogLine) {
    ByteWriter w;
    // The table is 2 bytes for the entry count plus one entry. In the entry, "Lost" and "GO" each
    // take 2 bytes plus their characters, and 8 bytes cover two 32-bit fields, giving 2 + 18 = 20.
    // With the 4-byte size field the file is 24 bytes, the size the log line reports.
    const DWORD toc = 2 + (2 + 4 + 2 + 2 + 8);
    w.U32(toc);
    w.U16(1);
    w.String("Lost");
    w.String("GO");
    // Offset 123456 lies far beyond those 24 bytes.
    w.U32(123456);
    w.U32(0);
    SceneFile file;
    ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(w.Take())));
    CaptureLog log;
    EXPECT_TRUE(ReadSceneObjects(file, log).objects.empty());
    EXPECT_TRUE(log.Contains("Error: Scene record \"Lost\" (GO) skipped: block offset 123456 "
                             "lies outside the 24-byte file"))
        << log.GetText();
}

TEST(MalformedRecords, DamagedImageRecordIsSkippedWithALogLine) {
    ByteWriter w;
    // The table takes 2 + 20 = 22 bytes, so the block starts right after it at 4 + 22 = 26, the
    // offset written below.
    const DWORD toc = 2 + (2 + 5 + 2 + 3 + 8);
    w.U32(toc);
    w.U16(1);
    w.String("a.jpg");
    w.String("BMP");
    w.U32(4 + toc);
    w.U32(0);
    w.U32(50); // claims 50 bytes, holds 2
    // Only these two bytes follow the claimed length, so the 50-byte block runs past the end of
    // the file.
    w.U16(0xD8FF);
    SceneFile file;
    ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(w.Take())));
    CaptureLog log;
    // Image records are checked when read by name, and the damaged one yields no value.
    EXPECT_FALSE(ReadImageRecord(file, "a.jpg", log).has_value());
    EXPECT_TRUE(log.Contains("Error: Scene record \"a.jpg\" (BMP) skipped: block of 50 bytes"))
        << log.GetText();
}

} // namespace
