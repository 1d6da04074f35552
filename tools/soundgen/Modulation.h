// Slowly changing gains for the synthesiser.
#pragma once

#include "tools/imagegen/Random.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace soundgen {

// Random values in [-1, 1] at knots `rate / hz` samples apart, joined by
// smooth steps: an irregular wobble at about `hz`.
class SmoothRandom {
public:
    SmoothRandom(int rate, float hz, uint64_t seed);
    float operator()();

private:
    procgen::Rng m_rng;
    int m_interval;
    int m_pos = 0;
    float m_from, m_to;
};

// A gain that repeats exactly every `loopSamples` samples: 1 plus sine
// partials, each a whole number of cycles per loop, so that it joins itself
// at the loop point.
struct Partial {
    int cycles; // per loop
    float depth;
    float phase; // radians
};

float PeriodicSwell(size_t sample, size_t loopSamples, std::initializer_list<Partial> partials);

} // namespace soundgen
