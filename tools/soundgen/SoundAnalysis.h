// Measurements of sounds: level, spectral balance and how well a loop joins
// itself.  Used by the tests and by velmora-assets --report.
#pragma once

#include <span>
#include <vector>

namespace soundgen {

// Root mean square of the samples.
double Rms(std::span<const float> samples);

// Mean power spectrum (Hann-windowed 1024-point frames, half overlapping,
// looped round so every sample counts equally): power of bins 0..512, bin k
// at k × rate / 1024 Hz.
std::vector<double> PowerSpectrum(std::span<const float> samples);

// Share of the power between loHz and hiHz (bins whose centre lies in
// [loHz, hiHz)), of the power of the whole spectrum above 20 Hz.
double BandShare(std::span<const float> samples, int rate, double loHz, double hiHz);

// How the loop joins itself, compared with the rest of it.
struct LoopJoin {
    double step;         // |first sample − last sample|
    double stepQuantile; // the 99.5 % quantile of |x[i+1] − x[i]| inside the loop
    double levelRatio;   // RMS of the 50 ms around the join / RMS of the whole loop
};
LoopJoin MeasureLoopJoin(std::span<const float> samples, int rate);

} // namespace soundgen
