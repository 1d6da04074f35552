// The processor clock, measured with the time-stamp counter over a busy wait.
#pragma once

#include <cstdint>

struct TickMeasurement {
    bool supported = false; // the processor counts ticks
    uint64_t ticks = 0;     // counted during the wait
    double elapsedMs = 0.0; // real milliseconds the wait took (at least 100)
};

// Busy-waits at least 100 ms of real time (whatever clock mode the program
// runs in) and counts the processor's ticks meanwhile.
TickMeasurement MeasureProcessorTicks();

// For the system report: ticks / (elapsed ms x 1000).
double ReportedProcessorMhz(const TickMeasurement& measurement);
// For the default settings: ticks x 0.00001, the wait taken as exactly 100 ms;
// 0 when the processor cannot count ticks.
float DefaultsProcessorMhz(const TickMeasurement& measurement);
