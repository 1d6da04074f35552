// The frame-rate cap over the steady clock.
#include <host/frame_pacer.h>

#include <chrono>
#include <thread>

namespace host {
namespace {

long long SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FramePacer::FramePacer(int maxFps) {
    SetMaxFps(maxFps);
}

void FramePacer::SetMaxFps(int maxFps) {
    // Zero or a negative value turns pacing off.
    m_MaxFps = maxFps > 0 ? maxFps : 0;
    // Resets the schedule so the next Wait starts a fresh period.
    m_NextNs = 0;
}

void FramePacer::Wait() {
    if (m_MaxFps == 0) {
        return;
    }
    const long long period = 1000000000LL / m_MaxFps;
    const long long now = SteadyNowNs();
    // On the first call, or when more than one period late, the schedule restarts from now instead
    // of hurrying to catch up. At 60 fps the period is 16,666,666 ns.
    if (m_NextNs == 0 || now - m_NextNs > period) {
        m_NextNs = now + period;
    } else {
        if (m_NextNs > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(m_NextNs - now));
        }
        // Advancing from the target, not from now, keeps the average rate steady.
        m_NextNs += period;
    }
}

} // namespace host
