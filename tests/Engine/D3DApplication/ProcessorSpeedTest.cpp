// The processor-speed measurement: one measurement of a fixed least span per
// process, shared by the system report and the default settings.
#include "Engine/D3DApplication/ProcessorSpeed.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ProcessorSpeed, OneMeasurementOfTheLeastSpanServesEveryCaller) {
    const auto before = std::chrono::steady_clock::now();
    const TickMeasurement first = MeasureProcessorTicks();
    const TickMeasurement second = MeasureProcessorTicks();
    const double secondCallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    if (!first.supported) {
        GTEST_SKIP() << "this processor has no time-stamp counter";
    }
    EXPECT_GE(first.elapsedMs, double(kProcessorMeasurementMs));
    EXPECT_EQ(second.ticks, first.ticks);
    EXPECT_EQ(second.elapsedMs, first.elapsedMs);
    // Whatever the first call waited, both together never wait twice.
    EXPECT_LT(secondCallMs, 200.0);
    const double mhz = ReportedProcessorMhz(first);
    EXPECT_GT(mhz, 50.0);
    EXPECT_LT(mhz, 20000.0);
    EXPECT_NEAR(DefaultsProcessorMhz(first), mhz, mhz * 1e-5);
}

TEST(ProcessorSpeed, DefaultsScaleALongerMeasurementTo100Ms) {
    TickMeasurement longer;
    longer.supported = true;
    longer.ticks = 390'000'000; // 150 ms at 2600 MHz
    longer.elapsedMs = 150.0;
    EXPECT_FLOAT_EQ(DefaultsProcessorMhz(longer), 2600.0f);
    EXPECT_DOUBLE_EQ(ReportedProcessorMhz(longer), 2600.0);
    EXPECT_EQ(DefaultsProcessorMhz(TickMeasurement{}), 0.0f);
    EXPECT_EQ(ReportedProcessorMhz(TickMeasurement{}), 0.0);
}

} // namespace
