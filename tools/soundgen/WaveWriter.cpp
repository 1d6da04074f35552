#include "tools/soundgen/WaveWriter.h"

#include "tools/imagegen/Random.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace soundgen {

namespace {

// Byte by byte: g++ 12 at -O3 misjudges a range insert into a vector that
// has just grown from empty and reports an overflow that cannot happen.
void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
    for (char c : tag)
        out.push_back(uint8_t(c));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

std::vector<uint8_t> Quantise8(const Waveform& wave) {
    procgen::Rng rng(0x8B17);
    std::vector<uint8_t> out;
    out.reserve(wave.samples.size());
    for (float s : wave.samples) {
        const float level = 128.0f + std::clamp(s, -1.0f, 1.0f) * 127.0f + rng.Triangular();
        out.push_back(uint8_t(std::clamp(std::lround(level), 0L, 255L)));
    }
    return out;
}

std::vector<uint8_t> EncodeWave(const Waveform& wave) {
    const std::vector<uint8_t> data = Quantise8(wave);
    std::vector<uint8_t> out;
    const uint32_t dataBytes = uint32_t(data.size());
    const uint32_t pad = dataBytes & 1u; // chunks are word aligned
    out.reserve(44 + dataBytes + pad);
    PutTag(out, "RIFF");
    PutU32(out, 4 + (8 + 16) + (8 + dataBytes + pad));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);                   // PCM
    PutU16(out, 1);                   // mono
    PutU32(out, uint32_t(wave.rate)); // samples per second
    PutU32(out, uint32_t(wave.rate)); // bytes per second
    PutU16(out, 1);                   // block align
    PutU16(out, 8);                   // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    out.insert(out.end(), data.begin(), data.end());
    if (pad)
        out.push_back(128);
    return out;
}

} // namespace soundgen
