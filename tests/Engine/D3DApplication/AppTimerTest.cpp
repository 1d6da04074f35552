// The framework timer against a manually driven host clock.
#include "Engine/D3DApplication/AppTimer.h"

#include <host/clock.h>

#include <gtest/gtest.h>

namespace {

class AppTimerTest : public ::testing::Test {
protected:
    // The timer is process-wide: each test starts it running with its base at
    // clock 0, whatever an earlier test left, then moves the clock to 50 s.
    void SetUp() override {
        host::Clock::SetManual(0);
        AppTimer(TIMER_START);
        AppTimer(TIMER_RESET);
        host::Clock::SetManual(50000);
    }
    void TearDown() override { host::Clock::SetReal(); }
};

TEST_F(AppTimerTest, AppTimeIsAbsoluteTimeUntilResetAndElapsedCountsFromTheLastQuery) {
    AppTimer(TIMER_START);
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETABSOLUTETIME), 50.0);
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETAPPTIME), 50.0); // the base is at 0
    host::Clock::SetManual(50250);
    EXPECT_NEAR(AppTimer(TIMER_GETELAPSEDTIME), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETELAPSEDTIME), 0.0); // nothing since the last query
    host::Clock::SetManual(51000);
    EXPECT_NEAR(AppTimer(TIMER_GETELAPSEDTIME), 0.75, 1e-9);
    EXPECT_EQ(AppTimer(99), -1.0);
}

TEST_F(AppTimerTest, StoppedTimeStandsStillAndAdvancesByTenths) {
    AppTimer(TIMER_RESET);
    host::Clock::SetManual(52000);
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_STOP), 0.0);
    host::Clock::SetManual(53000);
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETAPPTIME), 2.0);       // still the stop time
    EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETABSOLUTETIME), 53.0); // the real reading
    AppTimer(TIMER_ADVANCE);
    EXPECT_NEAR(AppTimer(TIMER_GETAPPTIME), 2.1, 1e-9);
    EXPECT_NEAR(AppTimer(TIMER_GETELAPSEDTIME), 0.1, 1e-9); // from the stop, advanced
    // Starting again moves the base by the stopped span, so app time continues.
    AppTimer(TIMER_START);
    EXPECT_NEAR(AppTimer(TIMER_GETAPPTIME), 2.1, 1e-9);
    host::Clock::SetManual(53500);
    EXPECT_NEAR(AppTimer(TIMER_GETAPPTIME), 2.6, 1e-9);
}

} // namespace
