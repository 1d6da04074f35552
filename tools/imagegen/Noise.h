// Tileable noise over texture coordinates.  Every function is periodic with
// period 1 in u and in v: the lattice has periodU × periodV cells across the
// unit square and wraps, so a texture sampled over [0, 1) × [0, 1) repeats
// without a seam.  Results depend only on the arguments.
#pragma once

#include <cstdint>

namespace imagegen {

// Value noise: smoothly interpolated random lattice values, in [0, 1].
float ValueNoise(float u, float v, int periodU, int periodV, uint32_t seed);

// Gradient noise: random lattice gradients, about [-1, 1], 0 on the lattice.
float GradientNoise(float u, float v, int periodU, int periodV, uint32_t seed);

// A sum of octaves of gradient noise, each with twice the lattice cells of the
// one before and `gain` times its amplitude.
struct Fractal {
    int periodU = 4;
    int periodV = 4;
    int octaves = 4;
    float gain = 0.5f;
    uint32_t seed = 0;
};

// Fractal Brownian motion, about [-1, 1].
float Fbm(float u, float v, const Fractal& f);

// Ridged fractal: sharp crests where the noise crosses zero, in [0, 1].
float Ridged(float u, float v, const Fractal& f);

// Cellular noise: one jittered feature point per lattice cell; distances are
// measured in cells.
struct Cell {
    float f1 = 0;    // distance to the nearest feature point
    float f2 = 0;    // distance to the second nearest
    uint32_t id = 0; // hash of the nearest point's cell, for per-cell choices
    float u = 0;     // the nearest feature point in texture coordinates
    float v = 0;     //   (may lie outside [0, 1) by less than one cell)
};

Cell Worley(float u, float v, int periodU, int periodV, uint32_t seed, float jitter = 1.0f);

} // namespace imagegen
