// Samples the calling thread's CPU time (every millisecond it runs) by where
// it was running: our own program, the OpenGL driver (its libraries and the
// code it compiles at run time), or the shared runtime libraries (C and C++
// runtime, SDL, ...) that both call.  For benchmarks on Linux; one sampler at
// a time.  Each sample also counts
// under the tag set last (the frame's pass, say).
#pragma once

#include <cstddef>
#include <cstdint>

class MainThreadSampler {
public:
    MainThreadSampler() = default;
    ~MainThreadSampler();
    MainThreadSampler(const MainThreadSampler&) = delete;
    MainThreadSampler& operator=(const MainThreadSampler&) = delete;

    // Reads which code belongs to the driver; call once the driver is loaded.
    bool Start();
    void Stop();

    static constexpr size_t kTags = 16;
    // Tags at kTags or above count under the last one.
    void SetTag(size_t tag);

    enum Kind : size_t { kOwn, kDriver, kRuntime };
    uint64_t Samples(Kind kind, size_t tag) const;
    uint64_t Samples(Kind kind) const;
    static constexpr double kSampleMs = 1.0;
};
