// Three-dimensional gradient noise (Ken Perlin's reference construction) over
// process-wide tables built once, at the first call, from the runtime's random
// generator reseeded with 1.  Returns 1.5 times the reference value, computed
// in double precision; 0 at every integer lattice point.
#pragma once

float Noise(double x, double y, double z);

// One coordinate's lattice cell and its offset in the cell, as Noise takes
// them; callers that sample many points sharing coordinates locate each
// coordinate once.
struct NoiseCell {
    double offset = 0.0;
    int cell = 0; // 0 to 255
};
// False for a coordinate that is not finite (Noise is 0 there).
bool LocateNoiseCell(double v, NoiseCell& out);
// Noise at three located coordinates: Noise(x, y, z) bit for bit.
float NoiseAt(const NoiseCell& x, const NoiseCell& y, const NoiseCell& z);

// The tables behind Noise: 256 unit gradients and a permutation, each followed
// by a copy of its first 258 entries.
struct NoiseTables {
    static constexpr int kSize = 256;
    static constexpr int kEntries = kSize + kSize + 2;

    double gradients[kEntries][3];
    int permutation[kEntries];
};

// Builds the tables on first use (consuming random numbers then) and returns them.
const NoiseTables& GetNoiseTables();
// A fresh build as GetNoiseTables makes its own: reseeds the runtime's
// generator with 1 and draws from it.
NoiseTables BuildNoiseTables();
