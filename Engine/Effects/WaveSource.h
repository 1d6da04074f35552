// One circular wave on the pond: a sine train travelling out from a centre in
// the water node's local x, y plane, damped linearly with distance.
#pragma once

#include <windows.h>

struct WaveSource {
    float centreX = 0.0f;
    float centreY = 0.0f;
    BYTE front = 0; // non-zero: the wave does not act ahead of its front
    float amplitude = 0.0f;
    float omega = 0.0f;       // radians per millisecond
    float waveNumber = 0.0f;  // radians per unit
    float pulseFactor = 0.0f; // 2 pi / pulse length, 0 for an endless train
    DWORD elapsed = 0;        // ms
    DWORD lifetime = 0;       // ms
    float dampingLength = 0.0f;

    // Sets amplitude, speed (units per second), wave length, pulse length
    // (0 or less for an endless train), lifetime and damping length; centre,
    // front flag and elapsed time stay.
    void SetShape(float amplitudeIn, float speed, float waveLength, float pulseLength,
                  DWORD lifetimeMs, float damping);

    // 0 at and beyond the damping length, rising linearly to 1 at the centre.
    float DampingAt(float distance) const;

    // This wave's displacement at distance r from its centre with damping
    // factor d: 0 where the damping, front or pulse conditions rule it out.
    float Displacement(float distance, float damping) const;
};

static_assert(sizeof(WaveSource) == 40, "a wave record holds 40 bytes");
