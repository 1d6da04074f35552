// PNG files for screenshots and frames.  Debian ships no zlib to link for this
// toolchain, so the image data goes in stored (uncompressed) deflate blocks:
// larger files, read by every PNG decoder.
#include <host/png.h>

#include <array>
#include <cstdio>

namespace {

// Built once on first use; this is the byte-wise table for the CRC-32 that every PNG chunk ends
// with.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c = CrcTable()[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                           uint8_t(value)});
}

// The CRC covers the type and the data but not the length, so it starts after the length field.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    // A zlib header for deflate that passes the header check (0x7801 is a multiple of 31) and
    // names no preset dictionary.
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    // The do-while gives empty input one final empty block. For 140000 bytes the blocks are 65535,
    // 65535 and 8930, and only the last is flagged final.
    do {
        const size_t length = std::min<size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        // Block header: bit 0 is the final flag and type bits 00 mean stored; then LEN and its
        // ones' complement NLEN follow, little-endian.
        out.push_back(last ? 1 : 0);
        out.insert(out.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(~length),
                               uint8_t(~length >> 8)});
        out.insert(out.end(), raw.begin() + ptrdiff_t(offset),
                   raw.begin() + ptrdiff_t(offset + length));
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, modulo 65521, written big-endian after the last block.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

namespace host {

// pixels must hold height tightly packed rows of width*3 (RGB) or width*4 (RGBA) bytes; each row
// gains a leading filter byte of 0.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha) {
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = size_t(width) * channels;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // filter type none
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // Bit depth 8 and colour type 6 (RGBA) or 2 (RGB); compression, filter and interlace are all
    // 0.
    header.push_back(8);
    header.push_back(alpha ? 6 : 2);
    header.insert(header.end(), {0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              bool alpha) {
    const std::vector<uint8_t> png = EncodePng(width, height, pixels, alpha);
    // Writes path directly; if the open fails, nothing is written and the result is false.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

} // namespace host
