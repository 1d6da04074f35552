// The Windows C runtime's pseudo-random generator, which every random choice of
// the engine relies on.  glibc's rand() has another range and sequence; engine
// code calls crt::rand() instead.  One process-wide state.
#pragma once

namespace crt {

inline constexpr int RAND_MAX_ = 32767;

// Sets the state to seed.
void srand(unsigned int seed);

// state = state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 0x7FFF.
int rand();

} // namespace crt
