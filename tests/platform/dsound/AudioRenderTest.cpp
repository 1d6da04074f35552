// What the mixer makes of DirectSound's 3D rules, measured in the recorded
// output.
#include <dsound.h>

#include <gtest/gtest.h>

#include <cmath>

#include "SoundSession.h"

using namespace soundtest;

namespace {

constexpr DWORD k3D = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_STATIC;

// The looping tone at position (x, y, z) with the given distances, the
// listener at the origin facing +z.
Recording ToneAt(D3DVECTOR position, float minDistance, float maxDistance, DWORD extraFlags = 0,
                 float distanceFactor = 1.0f) {
    SoundSession session;
    IDirectSoundBuffer* tone = session.Tone(k3D | extraFlags);
    IDirectSound3DBuffer* tone3D = session.Get3D(tone);
    EXPECT_EQ(session.listener->SetDistanceFactor(distanceFactor, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(tone3D->SetMinDistance(minDistance, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(tone3D->SetMaxDistance(maxDistance, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(tone3D->SetPosition(position.x, position.y, position.z, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    return session.Finish();
}

double LevelAt(D3DVECTOR position, float minDistance, float maxDistance,
               float distanceFactor = 1.0f) {
    return SteadyRms(ToneAt(position, minDistance, maxDistance, 0, distanceFactor));
}

// Not a single sample above the 16-bit noise floor.
bool Silent(const Recording& recording) {
    return recording.size() > 0 && Peak(recording) < 1.0f / 32768.0f;
}

TEST(AudioRenderTest, SourceToTheListenersRightIsLouderOnTheRight) {
    struct Case {
        D3DVECTOR front;
        D3DVECTOR source;
    };
    // Facing +z, right is +x; facing +x (top +y), right is -z in left-handed
    // coordinates.
    for (const Case& c : {Case{{0, 0, 1}, {5, 0, 0}}, Case{{1, 0, 0}, {0, 0, -5}}}) {
        SoundSession session;
        IDirectSoundBuffer* tone = session.Tone(k3D);
        IDirectSound3DBuffer* tone3D = session.Get3D(tone);
        ASSERT_EQ(session.listener->SetOrientation(c.front.x, c.front.y, c.front.z, 0, 1, 0,
                                                   DS3D_IMMEDIATE),
                  DS_OK);
        ASSERT_EQ(tone3D->SetPosition(c.source.x, c.source.y, c.source.z, DS3D_IMMEDIATE), DS_OK);
        ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const Recording recording = session.Finish();
        const size_t begin = Onset(recording);
        ASSERT_LT(begin, recording.size()) << "nothing was heard";
        const double left = Rms(recording.left, begin, recording.size());
        const double right = Rms(recording.right, begin, recording.size());
        EXPECT_GT(Decibels(right / std::max(left, 1e-9)), 10.0)
            << "left " << left << " right " << right;
    }
}

TEST(AudioRenderTest, LevelFallsBySixDecibelsAtTwiceTheMinimumDistance) {
    const double atMin = LevelAt({0, 0, 10}, 10, 1000);
    ASSERT_GT(atMin, 0.05);
    EXPECT_NEAR(Decibels(LevelAt({0, 0, 5}, 10, 1000) / atMin), 0.0, 0.5)
        << "inside the minimum distance the level is held";
    EXPECT_NEAR(Decibels(LevelAt({0, 0, 20}, 10, 1000) / atMin), -6.02, 0.5);
    // The distance factor scales positions and distances alike.
    EXPECT_NEAR(Decibels(LevelAt({0, 0, 20}, 10, 1000, 0.25f) / atMin), -6.02, 0.5);
}

TEST(AudioRenderTest, BeyondTheMaximumDistanceTheLevelHoldsOrIsMuted) {
    const double atMin = LevelAt({0, 0, 10}, 10, 40);
    ASSERT_GT(atMin, 0.05);
    // Held at min / max = 1/4 (-12 dB) beyond the maximum distance...
    EXPECT_NEAR(Decibels(LevelAt({0, 0, 100}, 10, 40) / atMin), -12.04, 0.5);
    // ...and silent there with DSBCAPS_MUTE3DATMAXDISTANCE, audible inside it.
    EXPECT_TRUE(Silent(ToneAt({0, 0, 100}, 10, 40, DSBCAPS_MUTE3DATMAXDISTANCE)));
    EXPECT_NEAR(
        Decibels(SteadyRms(ToneAt({0, 0, 39}, 10, 40, DSBCAPS_MUTE3DATMAXDISTANCE)) / atMin),
        Decibels(10.0 / 39.0), 0.5);
}

TEST(AudioRenderTest, VolumeIsInHundredthsOfADecibel) {
    auto played = [](LONG volume) {
        SoundSession session;
        IDirectSoundBuffer* tone = session.Tone(DSBCAPS_CTRLVOLUME | DSBCAPS_STATIC);
        EXPECT_EQ(tone->SetVolume(volume), DS_OK);
        EXPECT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        return session.Finish();
    };
    const double full = SteadyRms(played(DSBVOLUME_MAX));
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(Decibels(SteadyRms(played(-1200)) / full), -12.0, 0.5);
    EXPECT_TRUE(Silent(played(DSBVOLUME_MIN)));
}

TEST(AudioRenderTest, EightAndSixteenBitSamplesPlayAlikeAndStereoKeepsItsChannels) {
    auto record = [](WORD channels, WORD bits, unsigned toneChannels) {
        SoundSession session;
        const WAVEFORMATEX format = PcmFormat(channels, bits, 22050);
        IDirectSoundBuffer* tone =
            session.Buffer(DSBCAPS_STATIC, format, Sine(format, 441.0, 0.5, 22050, toneChannels));
        EXPECT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        return session.Finish();
    };
    const double sixteen = SteadyRms(record(1, 16, 1));
    const double eight = SteadyRms(record(1, 8, 1));
    ASSERT_GT(sixteen, 0.05);
    EXPECT_NEAR(Decibels(eight / sixteen), 0.0, 0.3);

    const Recording leftOnly = record(2, 16, 1);
    const size_t begin = Onset(leftOnly);
    ASSERT_LT(begin, leftOnly.size());
    EXPECT_GT(Rms(leftOnly.left, begin, leftOnly.size()), 0.05);
    EXPECT_LT(Rms(leftOnly.right, begin, leftOnly.size()), 0.001);
}

TEST(AudioRenderTest, ALoopingBufferPlaysWithoutAGapAtTheLoopPoint) {
    SoundSession session;
    // 22 whole periods of 441 Hz: the loop joins without a step, so any gap or
    // repeated sample at the loop point shows.
    const WAVEFORMATEX format = PcmFormat(1, 16, 22050);
    IDirectSoundBuffer* tone =
        session.Buffer(DSBCAPS_STATIC, format, Sine(format, 441.0, 0.5, 1100));
    ASSERT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const Recording recording = session.Finish(400);
    const size_t begin = Onset(recording) + 2205;
    const size_t end = recording.size() - 2205;
    ASSERT_GT(end, begin + 8820) << "at least 0.2 s, 4 loop points, to look at";
    // 2 ms windows (not a whole number of periods, so allow the ripple).
    const double steady = Rms(recording.left, begin, end);
    double lowest = steady;
    for (size_t w = begin; w + 88 <= end; w += 88) {
        lowest = std::min(lowest, Rms(recording.left, w, w + 88));
    }
    EXPECT_GT(lowest, 0.8 * steady);
    // Sample to sample the tone moves at most 2 pi 441 / 44100 of its peak.
    float largestStep = 0.0f;
    for (size_t i = begin + 1; i < end; ++i) {
        largestStep = std::max(largestStep, std::fabs(recording.left[i] - recording.left[i - 1]));
    }
    EXPECT_LT(largestStep, 1.3 * std::sqrt(2.0) * steady * 2.0 * 3.14159 * 441.0 / 44100.0);
}

TEST(AudioRenderTest, DeferredSettingsWaitForTheCommit) {
    auto played = [](bool commit) {
        SoundSession session;
        IDirectSoundBuffer* tone = session.Tone(k3D | DSBCAPS_MUTE3DATMAXDISTANCE);
        IDirectSound3DBuffer* tone3D = session.Get3D(tone);
        // Beyond the maximum distance now; the deferred move brings it close.
        EXPECT_EQ(tone3D->SetMaxDistance(50, DS3D_IMMEDIATE), DS_OK);
        EXPECT_EQ(tone3D->SetPosition(0, 0, 100, DS3D_IMMEDIATE), DS_OK);
        EXPECT_EQ(tone3D->SetPosition(0, 0, 1, DS3D_DEFERRED), DS_OK);
        D3DVECTOR set{};
        EXPECT_EQ(tone3D->GetPosition(&set), DS_OK);
        EXPECT_EQ(set.z, 1.0f) << "Get returns the deferred value";
        if (commit) {
            EXPECT_EQ(session.listener->CommitDeferredSettings(), DS_OK);
        }
        EXPECT_EQ(tone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        return session.Finish();
    };
    EXPECT_TRUE(Silent(played(false)));
    EXPECT_GT(SteadyRms(played(true)), 0.05);
}

} // namespace
