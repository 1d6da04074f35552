// Starting the clock of a fixed-step (reproducible) run.
#pragma once

#include <host/clock.h>

#include <cstdint>

// A fixed-step run starts from the same reading whatever opening the display
// took, so that two runs, on either build, draw the same frames.  Half a
// second keeps the held seed (the reading in whole seconds) at 0.
inline void StartFixedClock(uint32_t stepMs) {
    constexpr uint64_t kStartMs = 500;
    host::Clock::SetManual(kStartMs);
    host::Clock::SetFixedStep(stepMs);
}
