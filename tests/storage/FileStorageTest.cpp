#include "storage/FileStorage.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// data/blocks.bin, linked in as resource TESTBLOCKS 1 and also written to disk:
// a block "abc" at 0, an empty block at 7, a block claiming 255 bytes at 11.
const std::string kBlocks("\x03\x00\x00\x00"
                          "abc"
                          "\x00\x00\x00\x00"
                          "\xff\x00\x00\x00"
                          "x",
                          16);

std::string Text(const std::vector<BYTE>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The same checks for either source: blocks inside read, blocks past the end
// raise the source's error.
template <typename Error> void CheckBlocks(FileStorage& storage) {
    std::vector<BYTE> buffer{1, 2, 3};
    EXPECT_EQ(storage.Size(), kBlocks.size());
    // Size leaves a file at its end; every read positions itself first.
    EXPECT_EQ(storage.ReadBlock(buffer, 0, 16), 16u);
    EXPECT_EQ(Text(buffer), kBlocks);

    EXPECT_EQ(storage.ReadBlock(buffer, 0, 0), 3u);
    EXPECT_EQ(Text(buffer), "abc");
    EXPECT_EQ(storage.ReadBlock(buffer, 7, 0), 0u);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(storage.ReadBlock(buffer, 15, 1), 1u);
    EXPECT_EQ(Text(buffer), "x");
    EXPECT_EQ(storage.ReadBlock(buffer, 4, 3), 3u);
    EXPECT_EQ(Text(buffer), "abc");

    EXPECT_THROW(storage.ReadBlock(buffer, 11, 0), Error); // length runs past the end
    EXPECT_THROW(storage.ReadBlock(buffer, 13, 0), Error); // no room for the length
    EXPECT_THROW(storage.ReadBlock(buffer, 15, 2), Error);
    EXPECT_THROW(storage.ReadBlock(buffer, 17, 1), Error);
}

} // namespace

TEST(FileStorage, FileBlocks) {
    TestHome home;
    WriteWholeFile(home.Root() / "blocks.bin", kBlocks);
    FileStorage storage;
    storage.OpenFile((home.Root() / "blocks.bin").string().c_str());
    EXPECT_EQ(storage.GetSource(), FileStorage::Source::File);
    CheckBlocks<FileStorage::ErrorReadFromFile>(storage);
    std::vector<BYTE> buffer;
    EXPECT_THROW(storage.ReadBlock(buffer, (uint64_t(1) << 32) + 15, 1),
                 FileStorage::ErrorReadFromFile);
}

TEST(FileStorage, ResourceBlocks) {
    FileStorage storage;
    storage.OpenResource(1, "TESTBLOCKS");
    EXPECT_EQ(storage.GetSource(), FileStorage::Source::Resource);
    CheckBlocks<FileStorage::ErrorReadFromResource>(storage);
    // Resources are addressed with the offset's low 32 bits only.
    std::vector<BYTE> buffer;
    EXPECT_EQ(storage.ReadBlock(buffer, (uint64_t(1) << 32) + 15, 1), 1u);
    EXPECT_EQ(Text(buffer), "x");
}

TEST(FileStorage, OpenFailuresRaise) {
    TestHome home;
    FileStorage storage;
    EXPECT_THROW(storage.OpenFile(""), FileStorage::ErrorReadFromFile);
    EXPECT_THROW(storage.OpenFile((home.Root() / "absent.bin").string().c_str()),
                 FileStorage::ErrorReadFromFile);
    EXPECT_THROW(storage.OpenResource(2, "TESTBLOCKS"), FileStorage::ErrorReadFromResource);
    EXPECT_THROW(storage.OpenResource(1, "NOSUCHTYPE"), FileStorage::ErrorReadFromResource);
    // Nothing is open: no size, no bytes.
    std::vector<BYTE> buffer;
    EXPECT_EQ(storage.Size(), 0u);
    EXPECT_EQ(storage.ReadBlock(buffer, 0, 4), 0u);
}
