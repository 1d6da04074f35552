#include <crt.h>

#include <cstdint>

namespace {
// The runtime starts as if seeded with 1.
uint32_t g_state = 1;
} // namespace

void crt::srand(unsigned int seed) {
    g_state = seed;
}

int crt::rand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}
