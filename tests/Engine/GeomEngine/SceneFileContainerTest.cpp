// The container: table of contents, keys, lazy records and damaged containers.
#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/ByteWriter.h"
#include "tools/sssfile/RecordEncoder.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Returns the brace list as a byte vector, so tests can write payload bytes inline.
std::vector<BYTE> Payload(std::initializer_list<BYTE> bytes) {
    return bytes;
}

// Opens bytes through a memory source the test can still watch.
struct OpenedFile {
    // The raw pointer is taken before ownership moves into the file, and it stays usable only
    // while this SceneFile keeps the source.
    explicit OpenedFile(std::vector<BYTE> bytes) {
        auto owned = std::make_unique<MemorySceneSource>(std::move(bytes));
        source = owned.get();
        opened = file.Open(std::move(owned));
    }
    SceneFile file;
    MemorySceneSource* source = nullptr;
    bool opened = false;
};

TEST(SceneFileContainer, EmptyTableOfContentsOpensWithNoEntries) {
    OpenedFile f(BuildSceneContainer({}));
    ASSERT_TRUE(f.opened);
    EXPECT_TRUE(f.file.Entries().empty());
    CaptureLog log;
    const auto records = ReadSceneObjects(f.file, log);
    EXPECT_TRUE(records.objects.empty());
    EXPECT_FALSE(records.environment.has_value());
    EXPECT_TRUE(ResolveSceneLinks(records, log).placements.empty());
}

TEST(SceneFileContainer, SameNameWithDifferentTypesAreSeparateRecords) {
    GeomObjectRecord object{"Twin", StillHeader("Scene Root", Translation(1, 2, 3)), {}};
    CameraRecord camera{"Twin", StillHeader("Scene Root", Translation(4, 5, 6)), {}};
    SceneFileWriter writer;
    writer.Add(object);
    writer.Add(camera);
    OpenedFile f(writer.Build());
    ASSERT_TRUE(f.opened);
    // A key is a name plus a type, so one name holds two records. Lookups match name and type
    // exactly, and a name that differs only in case finds nothing.
    ASSERT_NE(f.file.GetRecord("Twin", "GO"), nullptr);
    ASSERT_NE(f.file.GetRecord("Twin", "C"), nullptr);
    EXPECT_EQ(f.file.GetRecord("Twin", "L"), nullptr);
    EXPECT_EQ(f.file.GetRecord("twin", "GO"), nullptr);

    // In the loader's name map the later key wins: "GO" sorts after "C".
    CaptureLog log;
    const auto records = ReadSceneObjects(f.file, log);
    ASSERT_EQ(records.objects.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<GeomObjectRecord>(records.objects.at("Twin")));
}

TEST(SceneFileContainer, RepeatedRequestsRewindWithoutReadingStorageAgain) {
    OpenedFile f(BuildSceneContainer({{"A", "X", Payload({1, 2, 3, 4, 5, 6})}}));
    ASSERT_TRUE(f.opened);
    const unsigned readsAfterOpen = f.source->ReadCount();
    RecordReader* first = f.file.GetRecord("A", "X");
    ASSERT_NE(first, nullptr);
    // The bytes 01 02 03 04 read little-endian as 0x04030201; this first request is the one that
    // pulls the block from storage.
    EXPECT_EQ(first->ReadU32(), 0x04030201u);
    const unsigned readsAfterFirst = f.source->ReadCount();
    EXPECT_GT(readsAfterFirst, readsAfterOpen);
    // The second request returns the same reader rewound to position 0, so ReadU16 sees 01 02
    // again and the source's read count does not change.
    RecordReader* second = f.file.GetRecord("A", "X");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Position(), 0u);
    EXPECT_EQ(second->ReadU16(), 0x0201);
    EXPECT_EQ(f.source->ReadCount(), readsAfterFirst);
}

TEST(SceneFileContainer, LaterDuplicateEntryReplacesTheEarlier) {
    // There are three entries but only two distinct keys. The table keeps the last A/X, whose
    // payload is two bytes, and reports A/X once as a duplicate.
    OpenedFile f(BuildSceneContainer(
        {{"A", "X", Payload({1})}, {"B", "X", Payload({2})}, {"A", "X", Payload({3, 3})}}));
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f.file.Entries().size(), 2u);
    ASSERT_EQ(f.file.DuplicateKeys().size(), 1u);
    RecordReader* a = f.file.GetRecord("A", "X");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Size(), 2u);
}

TEST(SceneFileContainer, EntriesInAnyOrderAreListedInKeyOrder) {
    OpenedFile f(BuildSceneContainer({{"b", "X", Payload({1})},
                                      {"B", "X", Payload({2})},
                                      {"a", "Y", Payload({3})},
                                      {"a", "X", Payload({4})},
                                      {"\xE9t\xE9", "X", Payload({5})}}));
    ASSERT_TRUE(f.opened);
    std::vector<std::string> keys;
    for (const auto& e : f.file.Entries()) {
        keys.push_back(e.name + "/" + e.type);
    }
    // Bytes above 0x7F sort after ASCII, as unsigned bytes do.
    EXPECT_EQ(keys, (std::vector<std::string>{"B/X", "a/X", "a/Y", "b/X", "\xE9t\xE9/X"}));
    // After sorting, the lookup still finds the payload written for a/X, the single byte 4.
    EXPECT_EQ(f.file.GetRecord("a", "X")->ReadSpan(1)[0], 4);
}

TEST(SceneFileContainer, DamagedTableOfContentsFailsTheOpen) {
    // Too short for the length word.
    EXPECT_FALSE(OpenedFile(Payload({1, 0})).opened);
    // A table longer than the file.
    EXPECT_FALSE(OpenedFile(Payload({200, 0, 0, 0, 1, 0})).opened);
    // More entries than the table holds.
    ByteWriter w;
    // The declared length of 16 covers the count word and exactly one entry: the name and the
    // type, each a 2-byte length plus one character, then two 4-byte offset words. A count of 2
    // asks for a second entry beyond that.
    w.U32(2 + 2 + 1 + 2 + 1 + 8);
    w.U16(2);
    w.String("A");
    w.String("X");
    w.U32(0);
    w.U32(0);
    OpenedFile f(w.Take());
    EXPECT_FALSE(f.opened);
    EXPECT_NE(f.file.LastError().find("table of contents"), std::string::npos);
    // A failed open leaves no entries behind.
    EXPECT_TRUE(f.file.Entries().empty());
}

TEST(SceneFileContainer, BlocksOutsideTheFileGiveNoRecord) {
    ByteWriter w;
    // The table length is 44, the 2-byte count plus three 14-byte entries. Blocks would therefore
    // start at 4 + 44 = 48, just after the length word and the table.
    const DWORD toc = 2 + 3 * (2 + 1 + 2 + 1 + 8);
    w.U32(toc);
    w.U16(3);
    w.String("A");
    w.String("X");
    w.U32(1000000); // past the end
    w.U32(0);
    w.String("B");
    w.String("X");
    w.U32(4 + toc); // payload length runs past the end
    w.U32(0);
    w.String("C");
    w.String("X");
    w.U32(4 + toc); // the high word moves a file offset out of range
    w.U32(1);
    // This word lands at offset 48, where B and C both point, and acts as that block's length: a
    // payload of 0xFFFFFFF0 bytes cannot fit in the file.
    w.U32(0xFFFFFFF0u);
    OpenedFile f(w.Take());
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f.file.GetRecord("A", "X"), nullptr);
    EXPECT_EQ(f.file.GetRecord("B", "X"), nullptr);
    EXPECT_EQ(f.file.GetRecord("C", "X"), nullptr);
    // Where GetRecord gives null, LoadRecord throws a MalformedRecord that carries the reason.
    try {
        f.file.LoadRecord("B", "X");
        ADD_FAILURE() << "no exception";
    } catch (const MalformedRecord& e) {
        EXPECT_NE(std::string(e.what()).find("runs past the end"), std::string::npos);
    }
}

// A table of contents whose entries all point into one block region: a small
// file that would otherwise make the reader hold or decode it many times over.
std::vector<BYTE> AliasingFile(size_t entries, const std::string& type,
                               const std::vector<BYTE>& region, size_t stride) {
    // Each entry takes 2 + 5 bytes for its name (A0000 to A9999), 2 + the type's length for its
    // type and 8 for its offset words. Entry i points at 4 + toc + i * stride, so a stride of 0
    // makes every entry name the same block.
    const DWORD toc = DWORD(2 + entries * (2 + 5 + 2 + type.size() + 8));
    ByteWriter w;
    w.U32(toc);
    w.U16(WORD(entries));
    for (size_t i = 0; i < entries; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "A%04zu", i);
        w.String(name);
        w.String(type);
        w.U32(DWORD(4 + toc + i * stride));
        w.U32(0);
    }
    std::vector<BYTE> bytes = w.Take();
    bytes.insert(bytes.end(), region.begin(), region.end());
    return bytes;
}

TEST(SceneFileContainer, AliasedEntriesShareOneBlockAndDecodeWithinABudget) {
    // 60000 vertices of 32 bytes give about 1.9 MB of vertex data per decode, so 2000 aliases of
    // this block would decode to nearly 4 GB.
    MeshRecord mesh{0x112, 60000, std::vector<BYTE>(60000 * 32, 1), {0, 1, 2}, ""};
    GeomObjectRecord object{
        "Big", StillHeader("Scene Root", Translation(0, 0, 0)), {MeshFrameRecord{0, {mesh}}}};
    const std::vector<BYTE> payload = EncodeGeomObject(object);
    ByteWriter block;
    block.U32(DWORD(payload.size()));
    std::vector<BYTE> region = block.Take();
    region.insert(region.end(), payload.begin(), payload.end());

    OpenedFile f(AliasingFile(2000, "GO", region, 0));
    ASSERT_TRUE(f.opened);
    const BYTE* first = f.file.GetRecord("A0000", "GO")->Payload().data();
    // The aliased entries share one payload buffer rather than each holding its own copy.
    EXPECT_EQ(f.file.GetRecord("A1999", "GO")->Payload().data(), first);

    CaptureLog log;
    const auto records = ReadSceneObjects(f.file, log);
    // Decoding stops after a few objects and logs the budget line just once.
    EXPECT_GE(records.objects.size(), 1u);
    EXPECT_LE(records.objects.size(), 3u);
    EXPECT_EQ(log.LineCount(), 1u) << log.GetText();
    EXPECT_TRUE(log.Contains("Scene objects decode to more than"));
}

TEST(SceneFileContainer, OverlappingBlocksCantAddUpToMoreThanTheFile) {
    // Every fourth byte offset reads as a one-megabyte block.
    std::vector<BYTE> region;
    // Each 4-byte group reads little-endian as 0x00100000, which is 1 MiB. The region is 1200 KiB,
    // so with a stride of 4 every entry's block claims a megabyte that overlaps its neighbours.
    for (size_t i = 0; i < (1200u << 10) / 4; ++i) {
        region.insert(region.end(), {0x00, 0x00, 0x10, 0x00});
    }
    OpenedFile f(AliasingFile(1000, "X", region, 4));
    ASSERT_TRUE(f.opened);
    size_t read = 0;
    std::string why;
    for (const auto& entry : f.file.Entries()) {
        try {
            f.file.LoadRecord(entry.name, entry.type);
            ++read;
        } catch (const MalformedRecord& e) {
            why = e.what();
        }
    }
    // At most four blocks load, and a failed load reports the overlap in its message.
    EXPECT_LE(read, 4u);
    EXPECT_NE(why.find("overlap"), std::string::npos) << why;
}

TEST(RecordReader, ReadsLittleEndianAndStopsAtThePayloadEnd) {
    ByteWriter w;
    w.U16(0x1234);
    w.U32(0xDEADBEEF);
    w.Float(-2.5f);
    w.String("Waterlight 02");
    // This length prefix of 5 is followed by only the two bytes of the next word.
    w.U16(5); // a string that claims more bytes than remain
    w.U16(0);
    RecordReader r(w.Data());
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadFloat(), -2.5f);
    EXPECT_EQ(r.ReadString(), "Waterlight 02");
    const size_t before = r.Position();
    EXPECT_THROW(r.ReadString(), MalformedRecord);
    // A failed read leaves the position unchanged, so after ReadMatrix also fails, ReadU32 can
    // still read those four bytes as 5.
    EXPECT_EQ(r.Position(), before);
    D3DMATRIX m;
    EXPECT_THROW(r.ReadMatrix(m), MalformedRecord);
    EXPECT_EQ(r.ReadU32(), 5u);
    EXPECT_THROW(r.ReadU16(), MalformedRecord);
}

} // namespace
