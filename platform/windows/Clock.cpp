// The host clock over the system's clocks, and the clock modes: in the fixed-step
// and manual modes the program's own reads of timeGetTime, GetTickCount and
// QueryPerformanceCounter see the held reading instead of the system's.
#include <host/clock.h>

#include <windows.h>
#include <mmsystem.h>

#include <mutex>

namespace {

using TimeGetTimeFn = DWORD(WINAPI*)();
using QueryCounterFn = BOOL(WINAPI*)(LARGE_INTEGER*);

// The system's own functions, looked up once.
struct SystemClocks {
    TimeGetTimeFn timeGetTime = nullptr;
    TimeGetTimeFn getTickCount = nullptr;
    QueryCounterFn queryCounter = nullptr;
    QueryCounterFn queryFrequency = nullptr;
    LONGLONG frequency = 1;
    LONGLONG start = 0;

    SystemClocks() {
        HMODULE winmm = LoadLibraryA("winmm.dll");
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        timeGetTime = reinterpret_cast<TimeGetTimeFn>(
            reinterpret_cast<void*>(GetProcAddress(winmm, "timeGetTime")));
        getTickCount = reinterpret_cast<TimeGetTimeFn>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetTickCount")));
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

bool Held() {
    return host::Clock::GetMode() != host::Clock::Mode::Real;
}

DWORD WINAPI HeldTimeGetTime() {
    return Held() ? DWORD(host::Clock::NowMilliseconds()) : System().timeGetTime();
}

DWORD WINAPI HeldGetTickCount() {
    return Held() ? DWORD(host::Clock::NowMilliseconds()) : System().getTickCount();
}

BOOL WINAPI HeldQueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!Held()) {
        return System().queryCounter(count);
    }
    if (count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint64_t us = host::Clock::NowMicroseconds();
    const LONGLONG frequency = System().frequency;
    count->QuadPart = LONGLONG(us / 1000000u) * frequency +
                      LONGLONG(us % 1000000u) * frequency / 1000000;
    return TRUE;
}

} // namespace

// The program's calls to these functions go through the import-table pointers
// below (the headers declare them dllimport); defining the pointers here, ahead
// of the import libraries, routes those calls through the clock modes.
extern "C" {
extern const void* velmora_imp_timeGetTime __asm__("__imp__timeGetTime@0");
extern const void* velmora_imp_GetTickCount __asm__("__imp__GetTickCount@0");
extern const void* velmora_imp_QueryPerformanceCounter __asm__("__imp__QueryPerformanceCounter@4");
const void* velmora_imp_timeGetTime = reinterpret_cast<const void*>(&HeldTimeGetTime);
const void* velmora_imp_GetTickCount = reinterpret_cast<const void*>(&HeldGetTickCount);
const void* velmora_imp_QueryPerformanceCounter =
    reinterpret_cast<const void*>(&HeldQueryPerformanceCounter);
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
