/*
 * Pins the first five rand values after seeding with 1, checks that reseeding restarts the
 * sequence, and checks that 100000 draws from an all-ones seed reach both 0 and RAND_MAX_.
 */
#include <crt.h>

#include <gtest/gtest.h>

namespace {

TEST(CrtRandTest, SeedOneGivesTheRuntimeSequence) {
    crt::srand(1);
    EXPECT_EQ(crt::rand(), 41);
    EXPECT_EQ(crt::rand(), 18467);
    EXPECT_EQ(crt::rand(), 6334);
    EXPECT_EQ(crt::rand(), 26500);
    EXPECT_EQ(crt::rand(), 19169);
    crt::srand(1);
    EXPECT_EQ(crt::rand(), 41);
}

TEST(CrtRandTest, StaysInRangeForAnySeed) {
    crt::srand(0xFFFFFFFFu);
    int lowest = crt::RAND_MAX_, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int r = crt::rand();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, crt::RAND_MAX_);
}

} // namespace
