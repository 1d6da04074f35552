// The brightness ramp: the 16-bit form of the kept ramp and both curves.
#include "Engine/D3DApplication/GammaRamp.h"

#include <gtest/gtest.h>

namespace {

D3DGAMMARAMP IdentityRamp(WORD scale) {
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * scale);
    }
    return ramp;
}

TEST(GammaRamp, AnEightBitRampIsScaledToSixteenBitsAndASixteenBitOneIsKept) {
    const D3DGAMMARAMP small = ToSixteenBitRamp(IdentityRamp(1));
    EXPECT_EQ(small.red[255], 65535);
    EXPECT_EQ(small.green[1], 257);
    EXPECT_EQ(small.blue[128], 128 * 257);

    // Multiplying a real 16-bit ramp by 255 would wrap it around: it stays as read.
    const D3DGAMMARAMP full = IdentityRamp(257);
    const D3DGAMMARAMP kept = ToSixteenBitRamp(full);
    EXPECT_EQ(kept.red[200], full.red[200]);
    EXPECT_EQ(kept.blue[255], 65535);
}

TEST(GammaRamp, LinearCurveScalesEntriesAndKeepsTheFirstTwo) {
    const D3DGAMMARAMP saved = IdentityRamp(257);
    const D3DGAMMARAMP half = BrightenedRamp(saved, 0.5f, BrightnessCurve::Linear);
    EXPECT_EQ(half.red[0], saved.red[0]);
    EXPECT_EQ(half.green[1], saved.green[1]); // entries 0 and 1 are left alone
    EXPECT_EQ(half.blue[2], WORD(2 * 257 / 2));
    EXPECT_EQ(half.red[255], 32767); // 65535 x 0.5, truncated
    const D3DGAMMARAMP black = BrightenedRamp(saved, 0.0f, BrightnessCurve::Linear);
    EXPECT_EQ(black.green[255], 0);
    const D3DGAMMARAMP same = BrightenedRamp(saved, 1.0f, BrightnessCurve::Linear);
    EXPECT_EQ(same.red[77], saved.red[77]);
}

TEST(GammaRamp, GammaCurveBrightensAndStaysInRange) {
    // (e / 65535)^(1 / 2) x 65535 for level 2.
    EXPECT_EQ(BrightenedEntry(16384, 2.0f, BrightnessCurve::Gamma), WORD(32767));
    EXPECT_EQ(BrightenedEntry(65535, 1.5f, BrightnessCurve::Gamma), 65535);
    EXPECT_EQ(BrightenedEntry(0, 1.5f, BrightnessCurve::Gamma), 0);
    EXPECT_GT(BrightenedEntry(1000, 1.5f, BrightnessCurve::Gamma), 1000);
    // Out-of-range levels saturate instead of wrapping around.
    EXPECT_EQ(BrightenedEntry(60000, 2.0f, BrightnessCurve::Linear), 65535);
    EXPECT_EQ(BrightenedEntry(60000, 0.0f, BrightnessCurve::Gamma), 0);
    EXPECT_EQ(BrightenedEntry(60000, -1.0f, BrightnessCurve::Linear), 0);
}

} // namespace
