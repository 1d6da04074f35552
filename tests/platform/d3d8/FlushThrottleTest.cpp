// The throttle's queue: which fences it waits for, and that none is lost.
#include "platform/d3d8/FlushThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;
std::uintptr_t g_next = 0;

std::string Name(GLsync fence) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(fence));
}

GLsync FakeFlush() {
    ++g_next;
    g_calls.push_back("flush " + std::to_string(g_next));
    return reinterpret_cast<GLsync>(g_next);
}
void FakeWait(GLsync fence) {
    g_calls.push_back("wait " + Name(fence));
}
void FakeRemove(GLsync fence) {
    g_calls.push_back("remove " + Name(fence));
}

const d3d8gl::FenceCalls kFake{FakeFlush, FakeWait, FakeRemove};

class FlushThrottleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_next = 0;
    }
};

} // namespace

TEST_F(FlushThrottleTest, EachFlushWaitsForTheBatchBeforeThePreviousOne) {
    d3d8gl::FlushThrottle throttle(kFake);
    throttle.bound(1);
    throttle.flush();
    throttle.flush();
    throttle.flush();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"flush 1", "flush 2", "wait 1", "remove 1",
                                                 "flush 3", "wait 2", "remove 2"}));
    EXPECT_EQ(throttle.pending(), 1u);

    // Forgetting (the context goes) removes the rest without waiting.
    g_calls.clear();
    throttle.forget();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"remove 3"}));
    EXPECT_EQ(throttle.pending(), 0u);
}

TEST_F(FlushThrottleTest, NoBatchAheadWaitsForEachFlushAndDeeperBoundsWaitLater) {
    d3d8gl::FlushThrottle none(kFake);
    none.bound(0);
    none.flush();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"flush 1", "wait 1", "remove 1"}));

    g_calls.clear();
    d3d8gl::FlushThrottle three(kFake);
    three.bound(3);
    for (int i = 0; i < 5; ++i) {
        three.flush();
    }
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"flush 2", "flush 3", "flush 4", "flush 5", "wait 2",
                                        "remove 2", "flush 6", "wait 3", "remove 3"}));
}

TEST_F(FlushThrottleTest, UnboundingDropsTheFencesAndDestructionLeavesNone) {
    {
        d3d8gl::FlushThrottle throttle(kFake);
        throttle.bound(2);
        throttle.flush();
        throttle.flush();
        throttle.unbound();
        EXPECT_FALSE(throttle.bounded());
        EXPECT_EQ(g_calls,
                  (std::vector<std::string>{"flush 1", "flush 2", "remove 1", "remove 2"}));
        throttle.bound(2);
        throttle.flush();
    }
    EXPECT_EQ(g_calls.back(), "remove 3");
}
