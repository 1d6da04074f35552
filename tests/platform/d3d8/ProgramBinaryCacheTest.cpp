// The on-disk program cache keeps what it was given, and refuses, without
// failing, files that are damaged, cut short or made by another driver.
#include "platform/d3d8/ProgramBinaryCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using d3d8gl::ProgramBinaryCache;
using d3d8gl::ProgramKey;

// Zeroing the whole key first, padding included, makes two keys built with the same stage count
// identical byte for byte.
ProgramKey Key(uint8_t stages) {
    ProgramKey key;
    std::memset(&key, 0, sizeof key);
    key.fragment.stageCount = stages;
    return key;
}

// Builds an entry with a source hash, a fixed format value that the test reads back after loading,
// and `size` copies of `fill`.
ProgramBinaryCache::Entry Blob(uint64_t hash, uint8_t fill, size_t size) {
    ProgramBinaryCache::Entry entry;
    entry.sourceHash = hash;
    entry.format = 0x8740;
    entry.bytes.assign(size, fill);
    return entry;
}

class ProgramBinaryCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs apart. remove_all clears whatever an earlier run
        // left.
        m_dir = ::testing::TempDir() + "velmora-pbc-" + std::to_string(getpid());
        std::filesystem::remove_all(m_dir);
        // The file sits in a "sub" directory that does not exist yet, so save has to create the
        // missing directories.
        m_path = m_dir + "/sub/programs.bin";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A saved cache with two binaries.
    void saveTwo() {
        ProgramBinaryCache cache(m_path, "driver A");
        EXPECT_FALSE(cache.load()); // no file yet
        cache.put(Key(1), Blob(11, 0xAB, 300));
        cache.put(Key(2), Blob(22, 0xCD, 5));
        ASSERT_TRUE(cache.save());
        // A successful save clears the dirty flag.
        EXPECT_FALSE(cache.dirty());
    }
    std::vector<char> bytes() {
        std::ifstream in(m_path, std::ios::binary);
        // Reads the whole file as raw bytes so the test can damage copies of it.
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::vector<char>& data) {
        // Truncating makes a shorter damaged copy replace the file completely, leaving no old tail
        // behind.
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
    }

    std::string m_dir;
    std::string m_path;
};

TEST_F(ProgramBinaryCacheTest, KeepsBinariesPerKeyAndSource) {
    saveTwo();
    ProgramBinaryCache cache(m_path, "driver A");
    ASSERT_TRUE(cache.load());
    EXPECT_EQ(cache.size(), 2u);
    // A lookup has to match both the key and the source hash. Here it matches the saved hash 11
    // for Key(1).
    const auto* first = cache.find(Key(1), 11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bytes, std::vector<uint8_t>(300, 0xAB));
    EXPECT_EQ(first->format, 0x8740u);
    // Sources that changed since the binary was made do not match it.
    EXPECT_EQ(cache.find(Key(1), 12), nullptr);
    EXPECT_EQ(cache.find(Key(3), 11), nullptr);
    // A refused binary is dropped from the next save.
    cache.forget(Key(2));
    ASSERT_TRUE(cache.save());
    ProgramBinaryCache again(m_path, "driver A");
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.size(), 1u);
    // No temporary files are left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir + "/sub"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProgramBinaryCacheTest, RefusesForeignAndDamagedFilesAndRewritesThem) {
    saveTwo();
    const std::vector<char> good = bytes();

    {
        // The same file opened under another driver string is refused and leaves the cache empty.
        ProgramBinaryCache other(m_path, "driver B");
        EXPECT_FALSE(other.load());
        EXPECT_EQ(other.size(), 0u);
    }
    std::vector<std::vector<char>> damaged;
    // Flips bit 0x10 at the first byte, at byte 12, in the middle and at the last byte. Each of
    // these single-bit changes must be caught.
    for (size_t at : {size_t(0), size_t(12), good.size() / 2, good.size() - 1}) {
        std::vector<char> flipped = good;
        flipped[at] = char(flipped[at] ^ 0x10);
        damaged.push_back(flipped);
    }
    // Further cases: the file cut short by 9 bytes, cut to 6 bytes, an empty file, and 4096 bytes
    // that were never a cache.
    damaged.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 9));
    damaged.emplace_back(good.begin(), good.begin() + 6);
    damaged.emplace_back();
    damaged.push_back(std::vector<char>(4096, '\x7F'));
    for (size_t i = 0; i < damaged.size(); ++i) {
        // Tags any failure with the index of the damaged variant that caused it.
        SCOPED_TRACE(i);
        write(damaged[i]);
        ProgramBinaryCache cache(m_path, "driver A");
        EXPECT_FALSE(cache.load());
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(cache.find(Key(1), 11), nullptr);
        // Ignored and rewritten with what this run made.
        cache.put(Key(7), Blob(77, 0x01, 10));
        // Saving after a refused load must still succeed and overwrite the damaged file, which
        // then reloads with its one entry.
        ASSERT_TRUE(cache.save());
        ProgramBinaryCache reread(m_path, "driver A");
        EXPECT_TRUE(reread.load());
        EXPECT_EQ(reread.size(), 1u);
    }
}

} // namespace
