/*
 * Decodes an 8-bit, non-interlaced RGB or RGBA PNG into tightly packed RGB rows. ReadPng first
 * reads the whole file and walks its chunks. It takes the size and format from IHDR and joins
 * every IDAT payload up to IEND, then inflates the result with zlib in one call. Each row begins
 * with a filter byte, which the loop undoes against the left and upper neighbours it has already
 * decoded. Alpha, when present, is dropped in the final copy, and any failure returns false with
 * image left as it was.
 */
#include "tests/app/shell/PngReader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Chunk lengths and IHDR fields are stored most significant byte first.
uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Picks whichever of left (a), above (b) and upper-left (c) lies closest to a + b - c, preferring
// a and then b on ties. Example: a 10, b 20, c 15 gives p 15 and distances 5, 5, 0, so c is
// returned.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

} // namespace

bool ReadPng(const std::filesystem::path& path, PngImage& image) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned channels = 0;
    std::vector<uint8_t> compressed;
    size_t at = 8;
    bool ended = false;
    // A chunk is 4 bytes of length, 4 of type, the data and a 4-byte check value, so it takes 12
    // bytes beyond its length.
    while (at + 12 <= bytes.size() && !ended) {
        const uint32_t length = BigEndian(&bytes[at]);
        // The bound is written as a subtraction from the remaining size, so a huge length cannot
        // wrap the sum around.
        if (length > bytes.size() - at - 12) {
            return false;
        }
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        const uint8_t* data = &bytes[at + 8];
        if (type == "IHDR" && length == 13) {
            width = BigEndian(data);
            height = BigEndian(data + 4);
            // Byte 8 is the bit depth, byte 9 the colour type (2 RGB, 6 RGBA) and byte 12 the
            // interlace method.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) {
                return false;
            }
            channels = data[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // Both IEND and a valid IHDR are required, and the 16384 cap bounds the buffers allocated
    // below.
    if (!ended || channels == 0 || width == 0 || height == 0 || width > 16384 || height > 16384) {
        return false;
    }
    const size_t stride = size_t(width) * channels;
    // Every row carries one filter byte in front, so a 2-pixel RGB image has 6-byte rows stored as
    // 7 bytes.
    std::vector<uint8_t> raw((stride + 1) * height);
    uLongf rawSize = uLongf(raw.size());
    // The inflated size must equal that exactly, so both surplus and short data fail.
    if (uncompress(raw.data(), &rawSize, compressed.data(), uLong(compressed.size())) != Z_OK ||
        rawSize != raw.size()) {
        return false;
    }
    std::vector<uint8_t> pixels(stride * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &pixels[y * stride];
        const uint8_t* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // The neighbours are one pixel back (channels bytes) in the same row and in the row
            // above. Off the left edge and above the first row they count as zero.
            const int a = i >= channels ? out[i - channels] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= channels ? up[i - channels] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // Integer division rounds down, as the average filter requires.
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = Paeth(a, b, c);
                break;
            default:
                return false;
            }
            // The uint8_t cast wraps the sum modulo 256.
            out[i] = uint8_t(in[i] + predicted);
        }
    }
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * height * 3);
    for (size_t p = 0; p < size_t(width) * height; ++p) {
        std::memcpy(&image.rgb[p * 3], &pixels[p * channels], 3);
    }
    return true;
}
