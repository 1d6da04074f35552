/*
 * Keeps one process-wide clock in g_Timer. The clock reads the performance counter in seconds when
 * the system reports a nonzero frequency at the first call, and otherwise the millisecond system
 * timer scaled to seconds. AppTimer reads the time, puts in the stop time while stopped, then
 * applies the command to the base or last-elapsed time.
 */
#include "Engine/D3DApplication/AppTimer.h"

#include <windows.h>

namespace {

struct TimerState {
    bool initialized = false;
    bool usePerformanceCounter = false;
    double ticksPerSecond = 0.0;
    double baseTime = 0.0;
    double lastElapsedTime = 0.0;
    double stopTime = 0.0;
};

TimerState g_Timer;

double CurrentTime(const TimerState& timer) {
    if (timer.usePerformanceCounter) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return double(counter.QuadPart) / timer.ticksPerSecond;
    }
    return double(timeGetTime()) * 0.001;
}

} // namespace

double AppTimer(int command) {
    TimerState& timer = g_Timer;
    if (!timer.initialized) {
        timer.initialized = true;
        LARGE_INTEGER frequency;
        if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0) {
            timer.usePerformanceCounter = true;
            timer.ticksPerSecond = double(frequency.QuadPart);
        }
    }

    double now = CurrentTime(timer);
    // A nonzero stopTime marks the clock as stopped. Start needs the real time to measure the
    // pause, and absolute time always reads the real clock.
    if (timer.stopTime != 0.0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME) {
        now = timer.stopTime;
    }

    switch (command) {
    case TIMER_RESET:
        timer.baseTime = now;
        timer.lastElapsedTime = now;
        return 0.0;
    case TIMER_START:
        if (timer.stopTime != 0.0) {
            // Example: stopped at 10 s with base 2 s (app time 8 s), then started at 13 s. The
            // base becomes 5 s, so app time resumes at 8 s and the pause does not count.
            timer.baseTime += now - timer.stopTime;
        }
        timer.stopTime = 0.0;
        timer.lastElapsedTime = now;
        return 0.0;
    case TIMER_STOP:
        timer.stopTime = now;
        timer.lastElapsedTime = now;
        return 0.0;
    case TIMER_ADVANCE:
        timer.stopTime += 0.1;
        return 0.0;
    case TIMER_GETABSOLUTETIME:
        return now;
    case TIMER_GETAPPTIME:
        return now - timer.baseTime;
    case TIMER_GETELAPSEDTIME: {
        const double elapsed = now - timer.lastElapsedTime;
        timer.lastElapsedTime = now;
        return elapsed;
    }
    default:
        return -1.0;
    }
}
