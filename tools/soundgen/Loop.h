// Making sounds loop without a seam.
#pragma once

#include "tools/soundgen/Waveform.h"

#include <span>
#include <vector>

namespace soundgen {

// A loop of `length` samples from a continuous render of at least length +
// fade samples: the samples after the loop's end are crossfaded (equal power,
// for uncorrelated noise) into its start, so that sample length − 1 runs on
// into sample 0 exactly as the render ran on.
std::vector<float> CrossfadeLoop(std::span<const float> render, size_t length, size_t fade);

// Adds `event` into `loop` from sample `start` on, wrapping past the end, so
// events near the loop point continue at its start.
void AddWrapped(std::vector<float>& loop, size_t start, std::span<const float> event,
                float gain = 1.0f);

// Scales the samples so that their RMS is `rms`, then further down if needed
// so that no sample exceeds `peak`.
void Normalise(std::vector<float>& samples, float rms, float peak);

// Scales the samples down, if needed, so that no sample exceeds `peak`.
void LimitPeak(std::vector<float>& samples, float peak);

} // namespace soundgen
