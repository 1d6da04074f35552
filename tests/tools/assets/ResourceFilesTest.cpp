// The resource files as the program embeds them: the right set, JPEG
// dimensions, WAVE headers and durations, and byte-identical output from run
// to run and in the build's content folder.
#include "tests/tools/assets/DecodedJpeg.h"

#include "tools/assets/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Generates the resource list on the first call and returns that same vector afterwards, so every
// test and Find share one generation run.
const std::vector<assets::ResourceFile>& Files() {
    static const std::vector<assets::ResourceFile> files = assets::MakeResourceFiles();
    return files;
}

// Searches linearly by type and id and returns the first match. When nothing matches it throws
// runtime_error, which gtest reports as a failure of the calling test.
const assets::ResourceFile& Find(const std::string& type, int id) {
    for (const assets::ResourceFile& f : Files())
        if (f.type == type && f.id == id)
            return f;
    throw std::runtime_error("no resource " + type + " " + std::to_string(id));
}

// Reads the whole file as raw bytes. A missing or unreadable file yields an empty vector, so
// comparisons against it fail instead of throwing.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit value, as WAVE headers store it; bytes 2C 00 00 00 give 44. There
// is no bounds check, so callers must keep at + 3 inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
// Reads a little-endian 16-bit value; bytes 01 00 give 1.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

TEST(ResourceFiles, TheProgramGetsEveryImageAndSoundItLoads) {
    // Counts each type and id pair. A repeated resource shows up as a count of 2, and an
    // unexpected one makes the map larger than the 13 expected keys.
    std::map<std::string, int> count;
    for (const assets::ResourceFile& f : Files())
        ++count[f.type + " " + std::to_string(f.id)];
    std::vector<std::string> expected;
    for (int id = 110; id <= 118; ++id)
        expected.push_back("JPEGFILE " + std::to_string(id));
    expected.push_back("JPEGFILE 120");
    for (int id : {105, 108, 109})
        expected.push_back("WAVFILE " + std::to_string(id));
    EXPECT_EQ(count.size(), expected.size());
    for (const std::string& key : expected)
        EXPECT_EQ(count[key], 1) << key;
}

// Each JPEG must be square with three components, and the map gives the side length for each id.
TEST(ResourceFiles, JpegSizesMatchTheirUse) {
    const std::map<int, int> sizes = {{110, 256}, {111, 64},  {112, 64}, {113, 64}, {114, 64},
                                      {115, 128}, {116, 128}, {117, 64}, {118, 64}, {120, 512}};
    for (const auto& [id, size] : sizes) {
        const DecodedJpeg header = ReadJpegHeader(Find("JPEGFILE", id).bytes);
        EXPECT_EQ(header.components, 3) << id;
        EXPECT_EQ(header.width, size) << id;
        EXPECT_EQ(header.height, size) << id;
    }
}

// The halo, flares and spray are drawn additively as quads: their borders
// must be black or the quad's edge shows; their middles must carry light.
TEST(ResourceFiles, AdditiveSpritesFadeToBlackAtTheirBorders) {
    // Only ids 110 to 118 are checked here; 120 is the loading picture and has its own test.
    for (int id = 110; id <= 118; ++id) {
        const DecodedJpeg img = DecodeJpegPixels(Find("JPEGFILE", id).bytes);
        ASSERT_EQ(img.components, 3) << id;
        int brightest = 0, border = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.At(x, y);
                // A pixel's brightness is its largest channel, so a coloured border fails as
                // surely as a grey one.
                const int m = std::max({p[0], p[1], p[2]});
                brightest = std::max(brightest, m);
                if (x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1)
                    border = std::max(border, m);
            }
        EXPECT_LE(border, 3) << id;
        // Borders may reach at most 3 of 255. Id 118, the faint spray puff, need only peak at 6,
        // while the others must reach 40.
        EXPECT_GE(brightest, id == 118 ? 6 : 40) << id;
    }
}

// Some forty spray puffs pile up additively in the densest part of a
// splash, so one puff must stay dim, and fall off smoothly from its middle
// so that the pile has no rings or edges.
TEST(ResourceFiles, SprayPuffIsFaintAndFallsOffSmoothly) {
    const DecodedJpeg img = DecodeJpegPixels(Find("JPEGFILE", 118).bytes);
    ASSERT_EQ(img.width, 64);
    std::vector<double> sum(4), count(4);
    int brightest = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
            // Gives the distance from the pixel centre to the image centre, scaled so the
            // inscribed circle's edge is 1. For pixel (48, 32): hypot(16.5, 0.5) / 32 ≈ 0.516, and
            // 0.516 × 4 gives ring 2. Corner pixels with r ≥ 1 are skipped.
            const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
            if (r < 1) {
                sum[int(r * 4)] += p[0] + p[1] + p[2];
                ++count[int(r * 4)];
            }
        }
    EXPECT_LE(brightest, 20); // of 255
    // The mean brightness must fall strictly from each ring to the next one outward.
    for (int ring = 0; ring + 1 < 4; ++ring)
        EXPECT_GT(sum[ring] / count[ring], sum[ring + 1] / count[ring + 1]) << ring;
}

TEST(ResourceFiles, LoadingPictureCarriesTheTitleAndFadesToBlack) {
    const DecodedJpeg img = DecodeJpegPixels(Find("JPEGFILE", 120).bytes);
    ASSERT_EQ(img.width, 512);
    int gold = 0;
    // Scans rows 40 to 139 across the full width. A pixel counts as gold when red is high, green
    // is fairly high, blue is low and red exceeds blue by more than 80.
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint8_t* p = img.At(x, y);
            gold += p[0] > 200 && p[1] > 140 && p[2] < 150 && p[0] > p[2] + 80;
        }
    EXPECT_GT(gold, 1500); // the gold letters of the title
    for (int i = 0; i < 512; i += 7) {
        // Samples every 7th pixel: red on the top edge, green on the left edge and blue on the
        // right edge must sum below 12. On the bottom edge, red must stay below 5.
        EXPECT_LT(img.At(i, 0)[0] + img.At(0, i)[1] + img.At(511, i)[2], 12);
        EXPECT_LT(img.At(i, 511)[0], 5);
    }
}

TEST(ResourceFiles, WaveHeadersAndDurations) {
    struct Want {
        int id;
        uint32_t rate;
        double seconds;
    };
    for (const Want& w : {Want{105, 22050, 2.2}, Want{108, 22050, 4.3}, Want{109, 8000, 3.5}}) {
        const std::vector<uint8_t>& b = Find("WAVFILE", w.id).bytes;
        ASSERT_GE(b.size(), 44u) << w.id;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size counts every byte after the first 8.
        EXPECT_EQ(U32(b, 4), b.size() - 8) << w.id;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(U32(b, 16), 16u) << w.id;
        EXPECT_EQ(U16(b, 20), 1) << "PCM";
        EXPECT_EQ(U16(b, 22), 1) << "mono";
        EXPECT_EQ(U32(b, 24), w.rate);
        // For 8-bit mono audio, the bytes per second equal the sample rate and the block align is
        // 1.
        EXPECT_EQ(U32(b, 28), w.rate) << "bytes per second";
        EXPECT_EQ(U16(b, 32), 1) << "block align";
        EXPECT_EQ(U16(b, 34), 8) << "bits";
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const uint32_t data = U32(b, 40);
        // A data chunk of odd length is followed by one pad byte. For example, 48511 data bytes
        // give a file of 44 + 48511 + 1 = 48556.
        EXPECT_EQ(44 + data + (data & 1), b.size());
        // The duration is the sample count over the rate; 48510 / 22050 = 2.2 s.
        EXPECT_NEAR(double(data) / w.rate, w.seconds, 0.01) << w.id;
    }
}

class GeneratorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. Removing the directory first stops stale files
        // from an earlier run from entering the directory listing.
        m_dir = fs::temp_directory_path() / ("velmora-assets-test-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Passes the output directory as the single argument, quoted so paths with spaces survive. It
    // returns the raw system() status, where 0 means success.
    int Run(const fs::path& out) {
        const std::string command =
            std::string("\"") + VELMORA_ASSETS_PROGRAM + "\" \"" + out.string() + "\"";
        return std::system(command.c_str());
    }

    fs::path m_dir;
};

TEST_F(GeneratorProgram, TwoRunsWriteIdenticalFilesAndTheBuildHasThem) {
    ASSERT_EQ(Run(m_dir / "a"), 0);
    ASSERT_EQ(Run(m_dir / "b"), 0);
    size_t files = 0;
    // Every file from run a must match run b and the build's content folder byte for byte. A file
    // missing in either place reads as empty and so fails.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir / "a")) {
        const fs::path name = entry.path().filename();
        ++files;
        const std::vector<uint8_t> first = ReadAll(entry.path());
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, ReadAll(m_dir / "b" / name)) << name;
        // The build's copy, which resources.list embeds, is the same.
        EXPECT_EQ(first, ReadAll(fs::path(VELMORA_CONTENT_DIR) / name)) << name;
    }
    // The program must write exactly one file per list entry, and each entry's bytes must match
    // what it wrote.
    EXPECT_EQ(files, Files().size());
    for (const assets::ResourceFile& f : Files())
        EXPECT_EQ(ReadAll(m_dir / "a" / f.fileName), f.bytes) << f.fileName;
}

TEST_F(GeneratorProgram, RefusesBadArguments) {
    // An unknown flag and a call with no arguments must both end with a nonzero status. Their
    // output is discarded.
    const std::string command =
        std::string("\"") + VELMORA_ASSETS_PROGRAM + "\" --bogus >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string none = std::string("\"") + VELMORA_ASSETS_PROGRAM + "\" >/dev/null 2>&1";
    EXPECT_NE(std::system(none.c_str()), 0);
}

} // namespace
