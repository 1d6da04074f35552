// The processor clock, measured with the time-stamp counter over at least
// 50 ms of real time since the program was loaded.
#pragma once

#include <cstdint>

struct TickMeasurement {
    bool supported = false; // the processor counts ticks
    uint64_t ticks = 0;     // counted during the measurement
    double elapsedMs = 0.0; // real milliseconds it spanned (at least the span below)
};

// The shortest span measured.  The real clock counts nanoseconds, so 50 ms
// give the rate to a few parts in a million; a longer span would only make
// the first caller (the system report, early in start-up) wait.
constexpr int kProcessorMeasurementMs = 50;

// The counter and the real clock are read once when the program is loaded and
// again on the first call, which first waits (sleeping, not spinning) until
// that span has passed; later calls return that same measurement. Start-up
// work thus overlaps the measurement instead of waiting for it, twice.
TickMeasurement MeasureProcessorTicks();

// For the system report: ticks / (elapsed ms x 1000).
double ReportedProcessorMhz(const TickMeasurement& measurement);
// For the default settings: the ticks of exactly 100 ms x 0.00001, i.e. the
// same clock rate; 0 when the processor cannot count ticks.
float DefaultsProcessorMhz(const TickMeasurement& measurement);
