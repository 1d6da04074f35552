// Deterministic randomness for the content generators: a small seeded
// generator for sequences of choices and a stateless hash for noise lattices.
// Neither touches the C runtime's rand(), so generated content never depends
// on the library or on the order in which other code draws numbers.
#pragma once

#include <cstdint>

namespace procgen {

// One SplitMix64 finalisation: a bijective mix with good avalanche.
constexpr uint64_t Mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Hash of an integer lattice point and a seed, for noise and scattering.
constexpr uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    const uint64_t key =
        (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) ^ (uint64_t(seed) * 0x9E3779B97F4A7C15ull);
    return uint32_t(Mix64(key) >> 32);
}

// The same hash as a float in [0, 1).
constexpr float HashUnit(int32_t x, int32_t y, uint32_t seed) {
    return float(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// A SplitMix64 sequence.
class Rng {
public:
    explicit constexpr Rng(uint64_t seed) : m_state(seed) {}

    constexpr uint64_t Next() {
        m_state += 0x9E3779B97F4A7C15ull;
        return Mix64(m_state);
    }
    // Uniform in [0, 1).
    constexpr float Unit() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [lo, hi).
    constexpr float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [-spread, spread).
    constexpr float Spread(float spread) { return Range(-spread, spread); }
    // Uniform integer in [0, n); n > 0.
    constexpr uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }
    // Triangular in (-1, 1): the sum of two uniforms, for dither and jitter.
    constexpr float Triangular() { return Unit() - Unit(); }

private:
    uint64_t m_state;
};

} // namespace procgen
