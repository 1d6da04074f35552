// RIFF WAVE files: 8-bit unsigned mono PCM with a 16-byte "fmt " chunk.
#pragma once

#include "tools/soundgen/Waveform.h"

#include <cstdint>
#include <vector>

namespace soundgen {

// The samples quantised to 8 bits (128 = silence) with triangular dither from
// a fixed seed, so the same waveform always gives the same bytes.  Samples
// beyond [-1, 1] are clamped.
std::vector<uint8_t> Quantise8(const Waveform& wave);

// A complete WAVE file of the quantised samples.
std::vector<uint8_t> EncodeWave(const Waveform& wave);

} // namespace soundgen
