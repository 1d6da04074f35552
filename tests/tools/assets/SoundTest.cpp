// The sound synthesiser: the measuring tools first (checked on signals with
// known answers), then loops, WAVE coding and the three ambient sounds as
// they are stored.
#include "tools/soundgen/BirdCall.h"
#include "tools/soundgen/Loop.h"
#include "tools/soundgen/SoundAnalysis.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WaveWriter.h"

#include "tools/imagegen/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace soundgen;

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<float> Sine(int rate, double hz, size_t n, double amplitude = 1.0, double phase = 0) {
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float(amplitude * std::sin(kTwoPi * hz * double(i) / rate + phase));
    return s;
}

// The sound as stored: 8-bit samples back in [-1, 1].
std::vector<float> Stored(const Waveform& w, int* clipped = nullptr, double* mean = nullptr) {
    const std::vector<uint8_t> bytes = Quantise8(w);
    std::vector<float> out(bytes.size());
    int extremes = 0;
    double sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[i] = (bytes[i] - 128) / 128.0f;
        extremes += bytes[i] == 0 || bytes[i] == 255;
        sum += bytes[i];
    }
    if (clipped)
        *clipped = extremes;
    if (mean)
        *mean = sum / double(bytes.size());
    return out;
}

TEST(SoundAnalysis, MeasuresKnownSignals) {
    const std::vector<float> tone = Sine(22050, 1000, 22050);
    EXPECT_NEAR(Rms(tone), std::sqrt(0.5), 1e-3);
    EXPECT_GT(BandShare(tone, 22050, 900, 1100), 0.97);
    EXPECT_LT(BandShare(tone, 22050, 2000, 11025), 0.01);
    // Two tones of equal power split the spectrum evenly.
    std::vector<float> two = Sine(8000, 300, 16000);
    const std::vector<float> high = Sine(8000, 3000, 16000);
    for (size_t i = 0; i < two.size(); ++i)
        two[i] += high[i];
    EXPECT_NEAR(BandShare(two, 8000, 0, 1000), 0.5, 0.03);

    // A tone with whole cycles in the loop joins smoothly; one cut mid-cycle
    // jumps at the join.
    const LoopJoin whole = MeasureLoopJoin(Sine(22050, 441, 22050, 0.5), 22050);
    EXPECT_LT(whole.step, whole.stepQuantile);
    EXPECT_NEAR(whole.levelRatio, 1.0, 0.05);
    const LoopJoin cut = MeasureLoopJoin(Sine(22050, 441, 22050 + 12, 0.5), 22050);
    EXPECT_GT(cut.step, 3 * cut.stepQuantile);
}

TEST(Loop, CrossfadeJoinsTheEndToTheStartAtEvenLevel) {
    procgen::Rng rng(1);
    std::vector<float> noise(30000);
    for (float& s : noise)
        s = rng.Range(-1, 1);
    const std::vector<float> loop = CrossfadeLoop(noise, 25000, 4000);
    ASSERT_EQ(loop.size(), 25000u);
    // The first sample continues from the last as the render ran on.
    EXPECT_NEAR(loop[0], noise[25000], 0.01);
    EXPECT_EQ(loop[24999], noise[24999]);
    // Equal power: the faded part keeps the level of the rest.
    const double faded = Rms(std::span<const float>(loop).first(4000));
    const double plain = Rms(std::span<const float>(loop).subspan(4000));
    EXPECT_NEAR(faded / plain, 1.0, 0.08);
    EXPECT_THROW(CrossfadeLoop(noise, 28000, 4000), std::invalid_argument);
}

TEST(Loop, EventsWrapAndLevelsScale) {
    std::vector<float> loop(10, 0.0f);
    const std::vector<float> event = {1, 2, 3, 4};
    AddWrapped(loop, 8, event, 0.5f);
    EXPECT_FLOAT_EQ(loop[8], 0.5f);
    EXPECT_FLOAT_EQ(loop[9], 1.0f);
    EXPECT_FLOAT_EQ(loop[0], 1.5f);
    EXPECT_FLOAT_EQ(loop[1], 2.0f);

    // Normalise reaches the RMS asked for unless that would pass the peak.
    std::vector<float> tone = Sine(8000, 200, 8000, 0.1);
    Normalise(tone, 0.5f, 0.9f);
    EXPECT_NEAR(Rms(tone), 0.5, 1e-3);
    Normalise(tone, 0.8f, 0.9f);
    float top = 0;
    for (float s : tone)
        top = std::max(top, std::fabs(s));
    EXPECT_NEAR(top, 0.9f, 1e-4);
    EXPECT_NEAR(Rms(tone), 0.9 / std::sqrt(2.0), 1e-3);
    LimitPeak(tone, 0.3f);
    top = 0;
    for (float s : tone)
        top = std::max(top, std::fabs(s));
    EXPECT_NEAR(top, 0.3f, 1e-6);
}

TEST(WaveWriter, QuantisesAroundTheMiddleAndPadsOddData) {
    const Waveform w{8000, {0.0f, 1.0f, -1.0f, 2.0f, -3.0f}};
    const std::vector<uint8_t> q = Quantise8(w);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_NEAR(q[0], 128, 1);
    EXPECT_GE(q[1], 254);
    EXPECT_LE(q[2], 2);
    EXPECT_GE(q[3], 254); // beyond full scale is clamped, never wrapped
    EXPECT_LE(q[4], 2);
    const std::vector<uint8_t> file = EncodeWave(w);
    EXPECT_EQ(file.size() % 2, 0u); // the odd data chunk is padded
    EXPECT_EQ(file.size(), 44u + 5 + 1);
    EXPECT_EQ(file[40], 5); // the data size counts the samples only
    EXPECT_EQ(EncodeWave(w), file);
}

TEST(BirdCall, ChirpSweepsItsPitch) {
    const std::vector<float> up = Chirp(22050, {2000, 4000, 0.2f, 0}, 0.5f);
    ASSERT_EQ(up.size(), size_t(0.2 * 22050));
    const std::span<const float> s(up);
    // The first third sits low, the last third high.
    EXPECT_GT(BandShare(s.first(1400), 22050, 1800, 2800), 0.6);
    EXPECT_GT(BandShare(s.last(1400), 22050, 3000, 4400), 0.6);
    EXPECT_EQ(up.front(), 0.0f); // soft start, no click
    const Note notes[] = {{3000, 3000, 0.05f, 0.1f}, {3000, 3000, 0.05f, 0.0f}};
    EXPECT_EQ(Phrase(22050, notes, 0.5f).size(), size_t(0.05 * 22050) * 2 + size_t(0.1 * 22050));
}

struct SoundCase {
    const char* name;
    Waveform (*make)();
    int rate;
    double seconds;
};

const SoundCase kSounds[] = {
    {"large fall", LargeWaterfall, 22050, 2.2},
    {"small fall", SmallWaterfall, 8000, 3.5},
    {"nature", Nature, 22050, 4.3},
};

TEST(AmbientSounds, StoredLevelsAreHealthyAndNeverClip) {
    for (const SoundCase& c : kSounds) {
        const Waveform w = c.make();
        EXPECT_EQ(w.rate, c.rate) << c.name;
        EXPECT_NEAR(w.Seconds(), c.seconds, 0.01) << c.name;
        int clipped = 0;
        double mean = 0;
        const std::vector<float> s = Stored(w, &clipped, &mean);
        EXPECT_EQ(clipped, 0) << c.name;
        EXPECT_NEAR(mean, 128.0, 1.0) << c.name << " has a DC offset";
        const double dbfs = 20 * std::log10(Rms(s));
        EXPECT_GT(dbfs, -24) << c.name;
        EXPECT_LT(dbfs, -10) << c.name;
    }
}

TEST(AmbientSounds, LoopsJoinWithoutAClickOrAStepInLevel) {
    for (const SoundCase& c : kSounds) {
        const std::vector<float> s = Stored(c.make());
        const LoopJoin j = MeasureLoopJoin(s, c.rate);
        EXPECT_LE(j.step, j.stepQuantile) << c.name;
        EXPECT_GT(j.levelRatio, 0.6) << c.name;
        EXPECT_LT(j.levelRatio, 1.6) << c.name;
        // The spectrum round the join is the spectrum of the sound.
        const size_t w = size_t(c.rate) / 10;
        std::vector<float> around(s.end() - std::ptrdiff_t(w), s.end());
        around.insert(around.end(), s.begin(), s.begin() + std::ptrdiff_t(w));
        const double split = c.rate / 8.0;
        EXPECT_NEAR(BandShare(around, c.rate, split, 1e9), BandShare(s, c.rate, split, 1e9), 0.2)
            << c.name;
    }
}

TEST(AmbientSounds, EachHasItsOwnSpectralBalance) {
    const std::vector<float> large = Stored(LargeWaterfall());
    const std::vector<float> small = Stored(SmallWaterfall());
    const std::vector<float> nature = Stored(Nature());
    // The large fall roars low and mid; little above 5 kHz.
    EXPECT_GT(BandShare(large, 22050, 0, 2000), 0.7);
    EXPECT_GT(BandShare(large, 22050, 0, 500), 0.3);
    EXPECT_LT(BandShare(large, 22050, 5000, 1e9), 0.1);
    // The small fall is bright: most of it above 1.5 kHz, far more than the
    // large fall there.
    EXPECT_GT(BandShare(small, 8000, 1500, 4000), 0.5);
    EXPECT_GT(BandShare(small, 8000, 1500, 4000), 2 * BandShare(large, 22050, 1500, 4000));
    // Wind in the leaves and birds live between 2 and 8 kHz.
    EXPECT_GT(BandShare(nature, 22050, 2000, 8000), 0.5);
}

// RMS of consecutive windows of `seconds`.
std::vector<double> Envelope(const std::vector<float>& s, int rate, double seconds) {
    const size_t w = size_t(rate * seconds);
    std::vector<double> env;
    for (size_t i = 0; i + w <= s.size(); i += w)
        env.push_back(Rms(std::span<const float>(s).subspan(i, w)));
    return env;
}

TEST(AmbientSounds, TheRoarSwellsAndTheBirdsSing) {
    const std::vector<double> roar = Envelope(Stored(LargeWaterfall()), 22050, 0.1);
    const auto [lo, hi] = std::minmax_element(roar.begin(), roar.end());
    EXPECT_GT(*hi / *lo, 1.2); // slow swells
    EXPECT_LT(*hi / *lo, 3.0); // but a steady roar, no gaps

    // The song phrase (from 1.15 s) stands out of the wind in the bird band.
    const std::vector<float> nature = Stored(Nature());
    const std::span<const float> s(nature);
    const double song = BandShare(s.subspan(size_t(1.2 * 22050), 4096), 22050, 3500, 5000);
    const double wind = BandShare(s.subspan(size_t(3.0 * 22050), 4096), 22050, 3500, 5000);
    EXPECT_GT(song, 2 * wind);
    // The wind alone is quieter than the song.
    EXPECT_GT(Rms(s.subspan(size_t(1.2 * 22050), 4096)),
              1.5 * Rms(s.subspan(size_t(3.0 * 22050), 4096)));
}

TEST(AmbientSounds, SameBytesEveryTime) {
    for (const SoundCase& c : kSounds)
        EXPECT_EQ(EncodeWave(c.make()), EncodeWave(c.make())) << c.name;
}

} // namespace
