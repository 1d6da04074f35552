// The throttle's queue: which fences it waits for, and that none is lost.
#include "platform/d3d8/FlushThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// g_calls logs each fake call in order. g_next numbers the fences 1, 2, 3 and so on, and it is
// never reset, so numbering runs on through the whole test.
std::vector<std::string> g_calls;
std::uintptr_t g_next = 0;

std::string Name(GLsync fence) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(fence));
}

// The three callables, in order, create a fence (logged as flush N and returned as handle N), wait
// on a fence, and remove one.
const d3d8gl::FenceCalls kFake{[] {
                                   g_calls.push_back("flush " + std::to_string(++g_next));
                                   return reinterpret_cast<GLsync>(g_next);
                               },
                               [](GLsync fence) { g_calls.push_back("wait " + Name(fence)); },
                               [](GLsync fence) { g_calls.push_back("remove " + Name(fence)); }};

} // namespace

TEST(FlushThrottleTest, EachFlushWaitsForTheBatchesBeyondTheBoundAndNoFenceIsLost) {
    {
        d3d8gl::FlushThrottle throttle(kFake);
        throttle.bound(1);
        throttle.flush();
        throttle.flush();
        throttle.flush();
        // Bound 1 allows one outstanding fence. The second flush makes two, so fence 1 is waited
        // on and removed; the third does the same with fence 2.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"flush 1", "flush 2", "wait 1", "remove 1",
                                                     "flush 3", "wait 2", "remove 2"}));
        // Forgetting (the context goes) removes the rest without waiting.
        g_calls.clear();
        throttle.forget();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"remove 3"}));

        // No batch ahead: each flush waits for its own work.
        g_calls.clear();
        // With bound 0, a flush waits on and removes the fence it has just made.
        throttle.bound(0);
        throttle.flush();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"flush 4", "wait 4", "remove 4"}));

        g_calls.clear();
        throttle.bound(2);
        throttle.flush();
        throttle.flush();
        // Unbounding removes the outstanding fences 5 and 6 without waiting on them.
        throttle.unbound();
        EXPECT_FALSE(throttle.bounded());
        EXPECT_EQ(g_calls,
                  (std::vector<std::string>{"flush 5", "flush 6", "remove 5", "remove 6"}));
        throttle.bound(2);
        throttle.flush();
    }
    // Fence 7, still outstanding under bound 2, is removed when the throttle goes out of scope.
    EXPECT_EQ(g_calls.back(), "remove 7"); // the destructor's
}
