// The host clock over the system's performance counter, and the clock modes:
// in the fixed-step and manual modes the program's own reads of timeGetTime see
// the held reading instead of the system's.
#include <host/clock.h>

#include <windows.h>
#include <mmsystem.h>

#include <mutex>

namespace {

using QueryCounterFn = BOOL(WINAPI*)(LARGE_INTEGER*);

// The system's own functions, looked up once.
struct SystemClocks {
    QueryCounterFn queryCounter = nullptr;
    QueryCounterFn queryFrequency = nullptr;
    LONGLONG frequency = 1;
    LONGLONG start = 0;

    SystemClocks() {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        queryCounter = reinterpret_cast<QueryCounterFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "QueryPerformanceCounter")));
        queryFrequency = reinterpret_cast<QueryCounterFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "QueryPerformanceFrequency")));
        LARGE_INTEGER value{};
        if (queryFrequency != nullptr && queryFrequency(&value) && value.QuadPart > 0) {
            frequency = value.QuadPart;
        }
        if (queryCounter != nullptr && queryCounter(&value)) {
            start = value.QuadPart;
        }
    }

    uint64_t ElapsedUs() const {
        LARGE_INTEGER now{};
        if (queryCounter == nullptr || !queryCounter(&now)) {
            return 0;
        }
        const LONGLONG ticks = now.QuadPart - start;
        return uint64_t(ticks / frequency) * 1000000u +
               uint64_t((ticks % frequency) * 1000000 / frequency);
    }
};

struct ClockState {
    std::mutex mutex;
    host::Clock::Mode mode = host::Clock::Mode::Real;
    int64_t realOffsetUs = 0;
    uint64_t heldUs = 0;
    uint32_t stepMs = 0;
};

SystemClocks& System() {
    static SystemClocks* clocks = new SystemClocks;
    return *clocks;
}

ClockState& State() {
    static ClockState* state = new ClockState;
    return *state;
}

// Taken while static objects are constructed, so the count starts at process start.
const bool g_started = (System(), State(), true);

uint64_t ReadingUs(ClockState& s) {
    if (s.mode != host::Clock::Mode::Real) {
        return s.heldUs;
    }
    const int64_t reading = int64_t(System().ElapsedUs()) + s.realOffsetUs;
    return reading < 0 ? 0 : uint64_t(reading);
}

// timeGetTime is the host clock in every mode: counted from process start (so
// single-precision seconds derived from it keep their fractions) and continuous
// across changes of mode.
DWORD WINAPI HeldTimeGetTime() {
    return DWORD(host::Clock::NowMilliseconds());
}

} // namespace

// The program's calls of timeGetTime, the clock every scene time is read
// from, go through the import-table pointer below (the headers declare the
// function dllimport); defining the pointer here, ahead of the import library,
// routes those calls through the clock modes.  GetTickCount and
// QueryPerformanceCounter stay the system's: the C and C++ runtimes linked into
// the program wait on them, and must not see a clock that stands still.  The
// program's own performance-counter reads are renamed by the prelude header to
// the pair defined at the end of this file.
extern "C" {
extern const void* velmora_imp_timeGetTime __asm__("__imp__timeGetTime@0");
const void* velmora_imp_timeGetTime = reinterpret_cast<const void*>(&HeldTimeGetTime);
}

void host::Clock::SetReal() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    if (s.mode == Mode::Real) {
        return;
    }
    s.realOffsetUs = int64_t(s.heldUs) - int64_t(System().ElapsedUs());
    s.mode = Mode::Real;
}

void host::Clock::SetFixedStep(uint32_t stepMs) {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    s.heldUs = ReadingUs(s);
    s.stepMs = stepMs;
    s.mode = Mode::FixedStep;
}

void host::Clock::AdvanceFrame() {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
    if (s.mode == Mode::FixedStep) {
        s.heldUs += uint64_t(s.stepMs) * 1000u;
    }
}

void host::Clock::SetManual(uint64_t nowMs) {
    ClockState& s = State();
    std::lock_guard guard(s.mutex);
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
    // A held clock gives a held seed, so fixed-clock runs repeat.
    if (s.mode != Mode::Real) {
        return static_cast<uint32_t>(s.heldUs / 1000000u);
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
}

// The performance counter as the program's frame timer sees it: the host clock
// in 100 ns ticks, as on the Linux build.
namespace {
constexpr LONGLONG kCounterFrequency = 10000000;
}

extern "C" BOOL WINAPI VelmoraQueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) {
        return FALSE;
    }
    count->QuadPart = LONGLONG(host::Clock::NowMicroseconds()) * 10;
    return TRUE;
}

extern "C" BOOL WINAPI VelmoraQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) {
        return FALSE;
    }
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}
