// Bounds the batches of draws a renderer has been handed but not yet drawn.
// A software rasterizer keeps each flushed batch's binned triangles in this
// process's memory until its threads have drawn them, and binning is much
// faster than drawing, so without a bound a whole frame's bins pile up before
// the swap waits for them. When bounded, each flush leaves a fence and waits
// for the fences of all but the newest `ahead` batches: one batch is drawn
// while the next is binned. Unbounded, a flush is only a flush: a GPU driver
// queues its work without holding it in our memory.
#pragma once

#include "GlApi.h"

#include <cstddef>
#include <deque>

namespace d3d8gl {

// The fence operations a throttle uses; the GL ones unless a test swaps them.
struct FenceCalls {
    GLsync (*flushWithFence)(); // fences the work so far and flushes it
    void (*wait)(GLsync);       // returns once the fenced work is done
    void (*remove)(GLsync);
};

const FenceCalls& GlFenceCalls();

class FlushThrottle {
public:
    explicit FlushThrottle(const FenceCalls& calls = GlFenceCalls()) : m_calls(calls) {}
    ~FlushThrottle() { forget(); }
    FlushThrottle(const FlushThrottle&) = delete;
    FlushThrottle& operator=(const FlushThrottle&) = delete;

    // Batches allowed to be queued beyond the one being bound; 0 waits for
    // each flush's own work.
    void bound(size_t ahead) {
        m_ahead = ahead;
        m_bounded = true;
    }
    void unbound() {
        m_bounded = false;
        forget();
    }
    bool bounded() const { return m_bounded; }
    size_t pending() const { return m_fences.size(); }

    void flush();
    // Drops the fences without waiting (the context is about to go, or a
    // swap has already waited for everything).
    void forget();

private:
    const FenceCalls& m_calls;
    std::deque<GLsync> m_fences;
    size_t m_ahead = 1;
    bool m_bounded = false;
};

} // namespace d3d8gl
