/*
 * Measures the time-stamp counter rate against the steady clock. One reading is taken during
 * static initialisation and a second on the first MeasureProcessorTicks call, once at least 50 ms
 * have passed. The result is cached in a function-local static. Builds for other processors report
 * it unsupported, and both conversions then give 0.
 */
#include "Engine/D3DApplication/ProcessorSpeed.h"

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define VELMORA_HAS_TSC 1
#endif

namespace {

// Real time, not the engine's timer: that one stands still between frames
// when the program runs with a fixed clock step.
using Clock = std::chrono::steady_clock;

#ifdef VELMORA_HAS_TSC
struct Reading {
    Clock::time_point time;
    uint64_t ticks;
};

Reading Read() {
    return Reading{Clock::now(), __rdtsc()};
}

// Taken while the program is loaded, before main.
const Reading g_LoadReading = Read();

TickMeasurement Measure() {
    constexpr auto kSpan = std::chrono::milliseconds(kProcessorMeasurementMs);
    const Reading start = g_LoadReading;
    Reading end = Read();
    // Loops because a sleep may end early. It sleeps only the remaining span, so a first call made
    // after 50 ms does not wait at all.
    while (end.time - start.time < kSpan) {
        std::this_thread::sleep_for(kSpan - (end.time - start.time));
        end = Read();
    }
    TickMeasurement measurement;
    measurement.supported = true;
    measurement.ticks = end.ticks - start.ticks;
    measurement.elapsedMs = std::chrono::duration<double, std::milli>(end.time - start.time).count();
    return measurement;
}
#else
TickMeasurement Measure() {
    return TickMeasurement{};
}
#endif

} // namespace

TickMeasurement MeasureProcessorTicks() {
    static const TickMeasurement measurement = Measure();
    return measurement;
}

double ReportedProcessorMhz(const TickMeasurement& measurement) {
    if (!measurement.supported || measurement.elapsedMs <= 0.0) {
        return 0.0;
    }
    // Example: 150,000,000 ticks over 50 ms give 150,000,000 / 50,000 = 3000 MHz.
    // DefaultsProcessorMhz scales to 300,000,000 ticks per 100 ms, times 0.00001, also 3000.
    return double(measurement.ticks) / (measurement.elapsedMs * 1000.0);
}

float DefaultsProcessorMhz(const TickMeasurement& measurement) {
    if (!measurement.supported || measurement.elapsedMs <= 0.0) {
        return 0.0f;
    }
    const double ticksIn100Ms = double(measurement.ticks) * (100.0 / measurement.elapsedMs);
    return float(ticksIn100Ms * 0.00001);
}
