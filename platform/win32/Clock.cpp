// The host clock and the Windows clocks read from it.
#include <host/clock.h>

#include <timeapi.h>
#include <winbase.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Steady = std::chrono::steady_clock;

// All clock state sits in one mutex-guarded object. The mode decides whether a reading comes from
// the steady clock plus an offset or is the stored heldUs.
struct ClockState {
    std::mutex mutex;
    Steady::time_point start = Steady::now();
    host::Clock::Mode mode = host::Clock::Mode::Real;
    // Real mode: the reading is (now - start) + realOffsetUs.
    int64_t realOffsetUs = 0;
    // Fixed-step and manual modes: the reading itself.
    uint64_t heldUs = 0;
    // Microseconds added per AdvanceFrame are stepMs * 1000, and only in FixedStep mode. StepMs
    // reports 0 in the other modes even though the stored value remains.
    uint32_t stepMs = 0;
};

ClockState& State() {
    // Created on first use and never freed here, so it stays valid even when read during static
    // construction or destruction.
    static ClockState* state = new ClockState;
    return *state;
}

// Taken while static objects are constructed, so the count starts at process start.
const bool g_started = (State(), true);

uint64_t ReadingUs(ClockState& s) {
    if (s.mode != host::Clock::Mode::Real) {
        return s.heldUs;
    }
    int64_t elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - s.start).count();
    int64_t reading = elapsed + s.realOffsetUs;
    // Clamped at 0 so that a negative sum cannot wrap to a huge unsigned reading.
    return reading < 0 ? 0 : static_cast<uint64_t>(reading);
}

constexpr LONGLONG kPerformanceFrequency = 10000000;

} // namespace

void host::Clock::SetReal() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    if (s.mode == Mode::Real) {
        return;
    }
    int64_t elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - s.start).count();
    // The offset makes real time continue from the held reading. For example, heldUs 5,000,000
    // with elapsed 12,000,000 gives an offset of -7,000,000, so the next reading starts near 5 s
    // and rises.
    s.realOffsetUs = static_cast<int64_t>(s.heldUs) - elapsed;
    s.mode = Mode::Real;
}

void host::Clock::SetFixedStep(uint32_t stepMs) {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    // The current reading is captured first so that switching modes causes no jump. Calling this
    // again while already in FixedStep keeps heldUs and only changes the step.
    s.heldUs = ReadingUs(s);
    s.stepMs = stepMs;
    s.mode = Mode::FixedStep;
}

void host::Clock::AdvanceFrame() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    if (s.mode == Mode::FixedStep) {
        // With stepMs 16, each frame adds 16,000 µs. In Real and Manual modes this call does
        // nothing.
        s.heldUs += static_cast<uint64_t>(s.stepMs) * 1000u;
    }
}

void host::Clock::SetManual(uint64_t nowMs) {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    // Replaces the reading outright. A later SetReal continues counting from this value.
    s.heldUs = nowMs * 1000u;
    s.mode = Mode::Manual;
}

host::Clock::Mode host::Clock::GetMode() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    return s.mode;
}

uint32_t host::Clock::StepMs() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    return s.mode == Mode::FixedStep ? s.stepMs : 0;
}

uint64_t host::Clock::NowMicroseconds() {
    (void)g_started;
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    return ReadingUs(s);
}

uint64_t host::Clock::NowMilliseconds() {
    return NowMicroseconds() / 1000u;
}

uint32_t host::Clock::WallSeconds() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    if (s.mode != Mode::Real) {
        // Outside Real mode the held microseconds serve as wall seconds, so heldUs 90,500,000
        // gives 90.
        return static_cast<uint32_t>(s.heldUs / 1000000u);
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
}

DWORD WINAPI timeGetTime(void) {
    // Truncating to DWORD wraps the millisecond count after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(host::Clock::NowMilliseconds());
}

DWORD WINAPI GetTickCount(void) {
    return static_cast<DWORD>(host::Clock::NowMilliseconds());
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The counter is reported as running at 10 MHz, that is, 10 ticks per microsecond.
    lpFrequency->QuadPart = kPerformanceFrequency;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpPerformanceCount->QuadPart =
        static_cast<LONGLONG>(host::Clock::NowMicroseconds()) * (kPerformanceFrequency / 1000000);
    return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    // A zero delay gives up the rest of the time slice instead of sleeping.
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
