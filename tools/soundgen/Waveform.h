// A mono sound as floating-point samples in [-1, 1] at a sample rate.
#pragma once

#include <vector>

namespace soundgen {

struct Waveform {
    int rate = 22050;
    std::vector<float> samples;

    double Seconds() const { return double(samples.size()) / rate; }
};

} // namespace soundgen
