// The one clock behind every time the engine reads (timeGetTime, GetTickCount,
// QueryPerformanceCounter).  It counts from process start, so single-precision
// seconds derived from it keep their fractions however long the machine has
// been up.
#pragma once

#include <cstdint>

namespace host {

class Clock {
public:
    enum class Mode { Real, FixedStep, Manual };

    // Monotonic real time (the default).  Switching back to it continues from
    // the current reading, so time never runs backwards.
    static void SetReal();
    // Every clock stands still except at AdvanceFrame, which moves it forward
    // by stepMs milliseconds: a run becomes reproducible.  Starts from the
    // current reading.
    static void SetFixedStep(uint32_t stepMs);
    // Called once per frame by the frame loop; does nothing in the other modes.
    static void AdvanceFrame();
    // Sets the clock to nowMs and keeps it there until the next SetManual
    // (tests).  A manual clock may be set backwards.
    static void SetManual(uint64_t nowMs);

    static Mode GetMode();
    static uint32_t StepMs();

    // The current reading in microseconds since process start.
    static uint64_t NowMicroseconds();
    // The same in milliseconds.
    static uint64_t NowMilliseconds();

    // Seconds since the epoch by the wall clock in real mode, so that runs
    // started at different times differ; the held reading in whole seconds in
    // the fixed-step and manual modes, so that those runs repeat.
    static uint32_t WallSeconds();
};

} // namespace host
