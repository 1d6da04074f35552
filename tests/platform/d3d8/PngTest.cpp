// The PNG writer: the file's structure and its pixels after inflating.
#include <host/png.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Assembles four bytes, most significant first, into one value. PNG stores chunk lengths, image
// sizes and CRCs in this byte order.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

// The image is two rows of three RGBA pixels, so each row holds 12 bytes and the pixel array holds
// 24.
TEST(PngTest, ChunksAndPixelsOfAnRgbaImage) {
    const uint8_t pixels[2 * 3 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,
                                       1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12};
    const std::vector<uint8_t> png = host::EncodePng(3, 2, pixels, true);
    // The output must be longer than the 8-byte signature, the 25-byte IHDR (length 4, type 4,
    // data 13, CRC 4) and two 12-byte chunk frames.
    ASSERT_GT(png.size(), 8u + 25u + 12u + 12u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR: 13 bytes of width, height, depth 8, colour type 6.
    EXPECT_EQ(BigEndian(&png[8]), 13u);
    EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
    EXPECT_EQ(BigEndian(&png[16]), 3u);
    EXPECT_EQ(BigEndian(&png[20]), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    // The CRC covers the chunk type and its data, which is 4 + 13 = 17 bytes from offset 12. It
    // sits right after them, at 12 + 17 = 29.
    EXPECT_EQ(BigEndian(&png[29]), uint32_t(crc32(0, &png[12], 17)));
    // IDAT inflates to rows each led by filter type 0.
    const size_t idat = 33;
    // IHDR ends at 29 + 4 = 33, so the IDAT chunk is expected to follow it directly.
    const uint32_t length = BigEndian(&png[idat]);
    ASSERT_EQ(std::memcmp(&png[idat + 4], "IDAT", 4), 0);
    // Each row inflates to one filter byte plus 3 × 4 pixel bytes, so two rows make 2 × 13 = 26
    // bytes.
    std::vector<uint8_t> raw(2 * (1 + 12));
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, &png[idat + 8], length), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(std::memcmp(&raw[1], pixels, 12), 0);
    EXPECT_EQ(raw[13], 0);
    EXPECT_EQ(std::memcmp(&raw[14], pixels + 12, 12), 0);
    // IEND's type sits 8 bytes from the end because only its 4-byte CRC follows it.
    EXPECT_EQ(std::memcmp(&png[png.size() - 8], "IEND", 4), 0);
}

TEST(PngTest, WritesRgbFilesAndReportsFailures) {
    const uint8_t pixels[3] = {10, 20, 30};
    const auto path = std::filesystem::temp_directory_path() / "velmora_png_test.png";
    ASSERT_TRUE(host::WritePng(path.string(), 1, 1, pixels, false));
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);
    // The directory does not exist, so the write fails and must return false rather than throw.
    EXPECT_FALSE(host::WritePng("/nonexistent-dir/x.png", 1, 1, pixels, false));
    // Without alpha the colour type is 2, where the RGBA image above used 6.
    EXPECT_EQ(host::EncodePng(1, 1, pixels, false)[25], 2); // colour type RGB
}
