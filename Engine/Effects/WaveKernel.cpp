#include "Engine/Effects/WaveKernel.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void AccumulateWave(const WaveSource& wave, const float* distances, const float* dampings,
                    float* heights, size_t count, float farthest) {
    if (count == 0)
        return;
    const float travelled = wave.omega * static_cast<float>(wave.elapsed);
    const float k = wave.waveNumber;
    const float amplitude = wave.amplitude;
    // A pulse reaches k x pulse length either side of its crest; an endless
    // train everywhere.
    const float reach = wave.pulseFactor > 0.0f ? k * (kTwoPi / wave.pulseFactor) : INFINITY;
    // The factor for vertices a front wave has not reached yet.
    const float ahead = wave.front ? 0.0f : 1.0f;

    // The phase runs from the crest back by k times the farthest distance;
    // past the sine's accurate range (a wave left running for days), or with
    // a distance that is not a number, the library path takes over.
    if (!(std::fabs(travelled) + k * farthest <= kWaveSineRange)) {
        for (size_t i = 0; i < count; ++i)
            heights[i] += wave.Displacement(distances[i], dampings[i]);
        return;
    }
    // Every condition is a select between 0 and 1 in single precision,
    // branch-free and of one lane width, so the loop vectorises (with the
    // vectoriser settings the build gives this file).
    for (size_t i = 0; i < count; ++i) {
        const float d = dampings[i];
        const float behind = k * distances[i];
        const float phase = travelled - behind;
        const float damped = d > 0.0f ? 1.0f : 0.0f;
        const float reached = travelled < behind ? ahead : 1.0f;
        const float inPulse = std::fabs(phase) > reach ? 0.0f : 1.0f;
        const float term = d * amplitude * WaveSine(phase);
        heights[i] += term * (damped * reached * inPulse);
    }
}

float FarthestDistance(const float* distances, size_t count) {
    float farthest = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float r = distances[i];
        farthest = r > farthest || r != r ? r : farthest;
    }
    return farthest;
}
