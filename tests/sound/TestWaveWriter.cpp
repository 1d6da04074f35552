// Writes the WAVFILE resources of the sound tests: 8-bit mono tones whose
// length is a whole number of periods, so that they loop seamlessly.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

#include "RiffBytes.h"

namespace {

// Worked period for 105.wav: 22050 / 441 gives 50 samples per period, and 11025 - 25 = 11000
// frames make 220 whole periods. 108.wav has 441 periods and 109.wav has 400 periods of 20 samples
// each. Each sample is a half-amplitude sine centred on 128.
std::string Tone(uint32_t rate, double frequency, uint32_t frames) {
    std::string samples;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        samples += static_cast<char>(std::lround(128.0 + 127.0 * v));
    }
    return soundtest::WaveFile(soundtest::PcmFormatBytes(1, rate, 8), samples);
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage and 1 means a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    struct {
        const char* name;
        uint32_t rate;
        double frequency;
        uint32_t frames;
    } const waves[] = {
        {"105.wav", 22050, 441.0, 11025 - 25},
        {"108.wav", 22050, 441.0, 22050},
        {"109.wav", 8000, 400.0, 8000},
    };
    for (const auto& wave : waves) {
        std::ofstream out(folder + "/" + wave.name, std::ios::binary);
        out << Tone(wave.rate, wave.frequency, wave.frames);
        // The check comes after the write, so a failed open and a failed write are both reported.
        if (!out) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), wave.name);
            return 1;
        }
    }
    return 0;
}
