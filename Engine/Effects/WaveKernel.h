// The per-frame wave sum over a whole vertex array: a sine built from plain
// arithmetic so the compiler can vectorise it, and one wave's displacement
// added into every vertex's height from contiguous distance and damping rows.
#pragma once

#include "Engine/Effects/WaveSource.h"

#include <cstddef>

// Arguments up to this magnitude are reduced accurately; WaveSine stays
// within a few single-precision ulp of 1 of std::sin there.
inline constexpr float kWaveSineRange = 1048576.0f;

// sin(x) for |x| <= kWaveSineRange: x is reduced in double precision by the
// nearest multiple of pi, and the remainder in [-pi/2, pi/2] goes through an
// odd polynomial of degree 9 in single precision.
inline float WaveSine(float x) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kInvPi = 0.31830988618379067154;
    // Adding and subtracting 1.5 * 2^52 rounds to the nearest integer
    // without a library call.
    constexpr double kRound = 6755399441055744.0;
    const double n = (double(x) * kInvPi + kRound) - kRound;
    const float r = float(double(x) - n * kPi);
    const float z = r * r;
    const float p = ((2.600614624e-06f * z - 1.980690206e-04f) * z + 8.333021878e-03f) * z -
                    1.666665732e-01f;
    const float s = r + r * z * p;
    // sin(r + n pi) = (-1)^n sin(r).
    return s * float(1 - 2 * (static_cast<int>(n) & 1));
}

// heights[i] += wave's displacement at distances[i] with dampings[i], for
// count vertices, under the same damping, front and pulse conditions as
// WaveSource::Displacement.  farthest is the largest of the distances (not a
// number when any of them is).
void AccumulateWave(const WaveSource& wave, const float* distances, const float* dampings,
                    float* heights, size_t count, float farthest);

// The largest of count distances, or not a number when any of them is.
float FarthestDistance(const float* distances, size_t count);
