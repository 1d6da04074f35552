#include "Engine/D3DApplication/ProcessorSpeed.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define VELMORA_HAS_TSC 1
#endif

TickMeasurement MeasureProcessorTicks() {
    TickMeasurement measurement;
#ifdef VELMORA_HAS_TSC
    // Real time, not the engine's timer: that one stands still between frames
    // when the program runs with a fixed clock step.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const uint64_t startTicks = __rdtsc();
    Clock::time_point now = start;
    while (now - start < std::chrono::milliseconds(100)) {
        now = Clock::now();
    }
    const uint64_t endTicks = __rdtsc();
    measurement.supported = true;
    measurement.ticks = endTicks - startTicks;
    measurement.elapsedMs = std::chrono::duration<double, std::milli>(now - start).count();
#endif
    return measurement;
}

double ReportedProcessorMhz(const TickMeasurement& measurement) {
    if (!measurement.supported || measurement.elapsedMs <= 0.0) {
        return 0.0;
    }
    return double(measurement.ticks) / (measurement.elapsedMs * 1000.0);
}

float DefaultsProcessorMhz(const TickMeasurement& measurement) {
    return measurement.supported ? float(double(measurement.ticks) * 0.00001) : 0.0f;
}
