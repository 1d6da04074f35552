// Every clock the engine reads comes from the host clock.
#include <windows.h>

#include <host/clock.h>

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
protected:
    // Restores the real clock, so a mode set by one test does not carry into the next.
    void TearDown() override { host::Clock::SetReal(); }
};

LONGLONG Counter() {
    LARGE_INTEGER value;
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    return value.QuadPart;
}

TEST_F(ClockTest, FixedStepMovesOnlyWithFrames) {
    host::Clock::SetFixedStep(40);
    EXPECT_EQ(host::Clock::GetMode(), host::Clock::Mode::FixedStep);
    const DWORD t0 = timeGetTime();
    const LONGLONG c0 = Counter();
    Sleep(5);
    // In fixed-step mode, time does not move while the process sleeps.
    EXPECT_EQ(timeGetTime(), t0);
    for (int i = 0; i < 3; ++i) {
        host::Clock::AdvanceFrame();
    }
    // Three frames of 40 ms each add 120 ms.
    EXPECT_EQ(timeGetTime(), t0 + 120);
    EXPECT_EQ(GetTickCount(), t0 + 120);
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // The performance counter advances the same 120 ms, converted to ticks as 120 × frequency /
    // 1000.
    EXPECT_EQ(Counter() - c0, 120 * frequency.QuadPart / 1000);
}

TEST_F(ClockTest, ManualTimeIsWhatTheTestSets) {
    host::Clock::SetManual(5000);
    EXPECT_EQ(timeGetTime(), 5000u);
    host::Clock::AdvanceFrame(); // no effect outside fixed-step mode
    EXPECT_EQ(timeGetTime(), 5000u);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // 5000 ms is 5 seconds, so the counter reads 5 × frequency.
    EXPECT_EQ(Counter(), 5 * frequency.QuadPart);
    // timeGetTime is an unsigned 32-bit count that wraps.
    host::Clock::SetManual((1ull << 32) + 7);
    // 2^32 + 7 ms truncated to 32 bits is 7, while NowMilliseconds keeps all 64 bits.
    EXPECT_EQ(timeGetTime(), 7u);
    EXPECT_EQ(host::Clock::NowMilliseconds(), (1ull << 32) + 7);
}

TEST_F(ClockTest, RealTimeCountsFromProcessStartAndNeverRunsBack) {
    host::Clock::SetReal();
    // From process start, not from boot: far below an hour in a test.
    EXPECT_LT(timeGetTime(), 3600u * 1000u);
    host::Clock::SetManual(10'000'000);
    host::Clock::SetReal();
    const uint64_t a = host::Clock::NowMicroseconds();
    // The manual time was 10,000,000 ms, which is 10^10 µs; going back to real time must not fall
    // below it.
    EXPECT_GE(a, 10'000'000'000ull);
    EXPECT_GE(host::Clock::NowMicroseconds(), a);
    host::Clock::SetFixedStep(20);
    // Switching to fixed step must not move time backwards either.
    EXPECT_GE(host::Clock::NowMicroseconds(), a);
}

TEST_F(ClockTest, NullArgumentsFail) {
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

} // namespace
