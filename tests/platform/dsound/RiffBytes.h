// Test support: RIFF files built in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace soundtest {

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

inline std::string Le16(uint16_t v) {
    std::string s(2, '\0');
    std::memcpy(s.data(), &v, 2);
    return s;
}

// A chunk: id, size, payload and the pad byte after an odd payload.  size
// replaces the payload's length in the header when given (for broken files).
inline std::string Chunk(const std::string& id, const std::string& payload, int64_t size = -1) {
    std::string chunk =
        id + Le32(static_cast<uint32_t>(size < 0 ? payload.size() : size)) + payload;
    if (payload.size() & 1) {
        chunk += '\0';
    }
    return chunk;
}

// A RIFF or LIST chunk holding the form type and the given chunks.
inline std::string Form(const std::string& id, const std::string& type, const std::string& chunks) {
    return Chunk(id, type + chunks);
}

// The 16 bytes of a PCM "fmt " chunk.
inline std::string PcmFormatBytes(uint16_t channels, uint32_t rate, uint16_t bits,
                                  uint16_t tag = 1) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

// A WAVE file: "fmt " then "data".
inline std::string WaveFile(const std::string& format, const std::string& samples) {
    return Form("RIFF", "WAVE", Chunk("fmt ", format) + Chunk("data", samples));
}

} // namespace soundtest
