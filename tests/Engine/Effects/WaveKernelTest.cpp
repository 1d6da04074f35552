#include "Engine/Effects/WaveKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Largest |WaveSine(x) - sin(x)| over x = from, from + step, ... below to,
// against the double-precision sine of the same float.
double MaxError(double from, double to, double step, float* worst) {
    double largest = 0.0;
    for (double a = from; a < to; a += step) {
        const float x = float(a);
        const double error = std::fabs(double(WaveSine(x)) - std::sin(double(x)));
        if (error > largest) {
            largest = error;
            *worst = x;
        }
    }
    return largest;
}

} // namespace

TEST(WaveSine, StaysWithinAFewUlpOfOneOverTheWholeRange) {
    // 2^-23 is one ulp of 1: near the range's end the float argument itself
    // is coarse, so the bound is absolute, not relative.
    constexpr double kUlp = 1.0 / 8388608.0;
    float worst = 0.0f;
    const double nearZero = MaxError(-8.0, 8.0, 1e-5, &worst);
    EXPECT_LE(nearZero, 2 * kUlp) << "at " << worst;
    const double wide = MaxError(-kWaveSineRange, kWaveSineRange, 0.731, &worst);
    EXPECT_LE(wide, 4 * kUlp) << "at " << worst;

    // Around multiples of pi the reduction must cancel exactly enough that
    // small results keep their relative accuracy.
    for (int n = -300000; n <= 300000; n += 997) {
        const float x = float(n * 3.14159265358979323846);
        const double exact = std::sin(double(x));
        EXPECT_NEAR(WaveSine(x), exact, std::fabs(exact) * 1e-4 + 1e-9) << "n " << n;
    }
    // Signs through the quadrants, and oddness.
    for (float x : {0.5f, 2.0f, 3.5f, 5.0f, 100.25f, 4000.75f}) {
        EXPECT_GT(WaveSine(x) * std::sin(x), 0.0f) << x;
        EXPECT_EQ(WaveSine(-x), -WaveSine(x)) << x;
    }
    EXPECT_EQ(WaveSine(0.0f), 0.0f);
    std::printf("WaveSine max error: %.3g within 8, %.3g within %g\n", nearZero, wide,
                double(kWaveSineRange));
}

TEST(AccumulateWave, MatchesTheSingleVertexFormulaIncludingFarPhases) {
    WaveSource pulse;
    pulse.front = 1;
    pulse.SetShape(3.0f, 120.0f, 35.0f, 50.0f, 0xFFFFFFFF, 400.0f);
    pulse.elapsed = 2500;
    WaveSource train;
    train.SetShape(1.5f, 80.0f, 20.0f, 0.0f, 0xFFFFFFFF, 300.0f);
    train.elapsed = 1234;
    // Running for weeks: the phase is past the fast sine's range.
    WaveSource old = train;
    old.elapsed = 3000000000u;

    std::vector<float> distances, dampings;
    for (int i = 0; i < 1003; ++i) { // not a multiple of any vector width
        const float r = float(i) * 0.45f;
        distances.push_back(r);
        dampings.push_back(train.DampingAt(r));
    }
    for (const WaveSource* wave : {&pulse, &train, &old}) {
        std::vector<float> heights(distances.size(), 0.25f);
        AccumulateWave(*wave, distances.data(), dampings.data(), heights.data(), heights.size(),
                       FarthestDistance(distances.data(), distances.size()));
        int zero = 0;
        for (size_t i = 0; i < heights.size(); ++i) {
            const float expected = 0.25f + wave->Displacement(distances[i], dampings[i]);
            zero += expected == 0.25f;
            EXPECT_NEAR(heights[i], expected, 2e-6f) << "vertex " << i;
            if (expected == 0.25f) { // ruled out, not merely small
                EXPECT_EQ(heights[i], 0.25f) << "vertex " << i;
            }
        }
        EXPECT_GT(zero, 0); // the damping (and the front and pulse) cut somewhere
    }

    // A vertex whose distance is not a number is left alone, and so is no
    // other vertex.
    distances[7] = NAN;
    dampings[7] = train.DampingAt(NAN);
    std::vector<float> heights(distances.size(), 0.0f);
    const float farthest = FarthestDistance(distances.data(), distances.size());
    EXPECT_TRUE(std::isnan(farthest));
    AccumulateWave(train, distances.data(), dampings.data(), heights.data(), heights.size(),
                   farthest);
    EXPECT_EQ(heights[7], 0.0f);
    EXPECT_NEAR(heights[3], train.Displacement(distances[3], dampings[3]), 2e-6f);
}
