/*
 * Builds a PNG file in memory from tightly packed 8-bit RGB or RGBA rows, top row first, and can
 * write it to disk. EncodePng puts a filter byte before each row, deflates all rows in one zlib
 * call, then wraps the result in IHDR, IDAT and IEND chunks after the signature. PutBigEndian and
 * PutChunk supply the chunk framing, and WritePng adds only file handling around the encoded
 * bytes.
 */
#include <host/png.h>

#include <zlib.h>

#include <cstdio>

namespace host {
namespace {

// PNG stores every integer most significant byte first: shifts of 24, 16, 8 and 0 turn 0x00000280
// into the bytes 00 00 02 80.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

// A chunk is its length, a four-byte type, the data and a CRC. The CRC covers the type and data
// but not the length, which is why start is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    PutBigEndian(out, uint32_t(crc));
}

} // namespace

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha) {
    const size_t channels = alpha ? 4 : 3;
    // For example, a width of 3 with alpha gives 12 bytes per row, and 13 raw bytes once the
    // filter byte is added.
    const size_t rowBytes = size_t(width) * channels;
    // Each row starts with its filter type; 0 (none) keeps the encoder simple.
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    // compressBound gives the worst-case deflate size, so compress2 cannot run out of room;
    // packedSize is then shrunk to the bytes actually produced.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Level 6 is used. On failure the empty vector is returned, and WritePng treats that as
    // failure.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);

    // The fixed eight-byte PNG signature comes before the first chunk.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.push_back(8);                    // bits per channel
    header.push_back(alpha ? 6 : 2);        // colour type: RGBA or RGB
    header.insert(header.end(), {0, 0, 0}); // deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              bool alpha) {
    const std::vector<uint8_t> png = EncodePng(width, height, pixels, alpha);
    if (png.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    // Both the write and the close must succeed: fclose flushes buffered bytes and can fail on its
    // own.
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

} // namespace host
