// Preloaded into the program by scripts/soak.sh: a thread that appends the
// allocator's bytes in use (glibc's mallinfo2 over all arenas, mapped blocks
// included) to VELMORA_HEAP_OUT every second as "seconds,bytes" lines.
// Resident memory mixes the heap with the driver's code pages and mapped
// buffers; the bytes in use are what a leak makes grow.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void Sample(std::FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const struct mallinfo2 info = mallinfo2();
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start;
        std::fprintf(out, "%.1f,%zu\n", since.count(), info.uordblks + info.hblkhd);
        std::fflush(out);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

__attribute__((constructor)) void StartSampler() {
    // Only the program is sampled, never one it starts.
    unsetenv("LD_PRELOAD");
    const char* path = std::getenv("VELMORA_HEAP_OUT");
    if (path == nullptr) {
        return;
    }
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::perror(path);
        return;
    }
    std::fputs("seconds,heap_bytes\n", out);
    std::thread(Sample, out).detach();
}

} // namespace
