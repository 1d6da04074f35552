/*
 * The image is written as 8-bit rows, each led by filter byte 0, and compressed as one zlib stream
 * at level 6 with compress2. That stream goes in a single IDAT chunk between IHDR and IEND.
 * PutChunk writes each chunk's length, type, data and CRC-32.
 */
#include "tools/imagegen/PngWriter.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace imagegen {

namespace {

// Big-endian, most significant byte first, as PNG requires.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutU32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length; start marks the type's first byte.
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    PutU32(out, uint32_t(crc));
}

} // namespace

std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha) {
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.Height()) * (1 + size_t(image.Width()) * channels));
    for (int y = 0; y < image.Height(); ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& c = image.At(x, y);
            raw.push_back(ToByte(c.r));
            raw.push_back(ToByte(c.g));
            raw.push_back(ToByte(c.b));
            if (withAlpha)
                raw.push_back(ToByte(c.a));
        }
    }
    // compressBound gives the worst-case size so compress2 cannot run out of room; packedSize then
    // receives the actual length.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, uint32_t(image.Width()));
    PutU32(header, uint32_t(image.Height()));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace methods
    // 0.
    header.insert(header.end(), {8, uint8_t(withAlpha ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace imagegen
