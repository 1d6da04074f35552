/*
 * Sets a wave's shape from physical units and evaluates its damping and its displacement at a
 * single vertex. AccumulateWave applies the same damping, front and pulse conditions to whole
 * arrays.
 */
#include "Engine/Effects/WaveSource.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void WaveSource::SetShape(float amplitudeIn, float speed, float waveLength, float pulseLength,
                          DWORD lifetimeMs, float damping) {
    amplitude = amplitudeIn;
    waveNumber = kTwoPi / waveLength;
    // Speed is given in units per second, and the 0.001 turns omega into radians per millisecond
    // to match elapsed. Example: wave length 2 and speed 4 give k = pi and omega = 0.004 pi.
    omega = waveNumber * speed * 0.001f;
    pulseFactor = pulseLength > 0.0f ? kTwoPi / pulseLength : 0.0f;
    lifetime = lifetimeMs;
    dampingLength = damping;
}

float WaveSource::DampingAt(float distance) const {
    // The negated less-than makes a damping length of 0, or a distance that is not a number,
    // return 0 instead of reaching the division.
    if (!(distance < dampingLength))
        return 0.0f;
    return 1.0f - distance / dampingLength;
}

float WaveSource::Displacement(float distance, float damping) const {
    if (!(damping > 0.0f))
        return 0.0f;
    const float travelled = omega * static_cast<float>(elapsed);
    const float behind = waveNumber * distance;
    if (front && travelled < behind)
        return 0.0f;
    const float phase = travelled - behind;
    // A pulse of length 4 gives pulseFactor pi/2, so phases up to 4k on either side of the crest
    // are kept.
    if (pulseFactor > 0.0f && std::fabs(phase) > waveNumber * (kTwoPi / pulseFactor))
        return 0.0f;
    return damping * amplitude * std::sin(phase);
}
