// Preloaded into the program by scripts/startup-time.sh. On each of the first
// VELMORA_PROBE_FRAMES (default 1) frames the program presents it prints the
// real time since VELMORA_PROBE_T0 (the nanoseconds since the epoch the script
// read just before starting the program) and the peak resident memory so far;
// after the last it ends the process at once.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long PeakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(status);
    return kb;
}

void Report(int frame) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* t0 = std::getenv("VELMORA_PROBE_T0");
    const long long startNs = t0 != nullptr ? std::atoll(t0) : 0;
    const long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    std::fprintf(stderr, "first-frame-probe: frame %d %.3f s %ld KB\n", frame,
                 startNs > 0 ? double(nowNs - startNs) * 1e-9 : -1.0, PeakResidentKb());
    std::fflush(stderr);
}

} // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr) {
        real(window);
    }
    static int frame = 0;
    static const char* frames = std::getenv("VELMORA_PROBE_FRAMES");
    static const int last = frames != nullptr && std::atoi(frames) > 0 ? std::atoi(frames) : 1;
    Report(++frame);
    if (frame >= last) {
        _exit(0);
    }
}
