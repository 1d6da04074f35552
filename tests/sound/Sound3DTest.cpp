// Sound3D against a recording DirectSound: what it asks of the buffer and in
// which order.
#include "sound/Sound3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "FakeDirectSound.h"
#include "LogLines.h"
#include "sound/SoundSystem.h"

using namespace soundtest;

namespace {

// Each test points the global g_pDS at a recording fake. Every buffer Sound3D creates then lands
// in fake.buffers, and the calls made on it show up in fake.journal.
class Sound3DTest : public ::testing::Test {
protected:
    void SetUp() override { g_pDS = &fake; }
    // Clearing g_pDS keeps a later test from reaching the fake, which is destroyed together with
    // its fixture.
    void TearDown() override { g_pDS = nullptr; }

    // The samples of resource 105 (after its 44-byte header).
    static std::vector<BYTE> Samples105() {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(105), "WAVFILE");
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
        // The expected buffer contents: the resource's bytes from offset 44 to its end, where the
        // samples of resource 105 begin.
        return std::vector<BYTE>(data + 44, data + SizeofResource(nullptr, found));
    }

    FakeDirectSound fake;
};

TEST_F(Sound3DTest, CreateMakesAStaticBufferFilledWithTheSound) {
    Sound3D positional;
    // The third argument asks for the 3D variant. The same resource with false gives different
    // descriptor flags and a single reference.
    ASSERT_EQ(positional.Create(105, "", true), S_OK);
    ASSERT_EQ(fake.buffers.size(), 1u);
    FakeBuffer& buffer = *fake.buffers[0];
    EXPECT_EQ(buffer.desc.dwFlags, 0x20092u);
    EXPECT_EQ(buffer.desc.dwSize, sizeof(DSBUFFERDESC));
    EXPECT_EQ(buffer.desc.guid3DAlgorithm, DS3DALG_DEFAULT);
    ASSERT_NE(buffer.desc.lpwfxFormat, nullptr);
    EXPECT_EQ(buffer.desc.lpwfxFormat->nSamplesPerSec, 22050u);
    EXPECT_EQ(buffer.data, Samples105());
    EXPECT_EQ(buffer.params.dwMode, DWORD{DS3DMODE_NORMAL});
    EXPECT_EQ(buffer.lastApply, DWORD{DS3D_IMMEDIATE});
    // 2 references show that Create took the 3D interface as well as the buffer.
    EXPECT_EQ(buffer.refs, 2) << "the buffer and its 3D interface";

    Sound3D plain;
    ASSERT_EQ(plain.Create(105, "", false), S_OK);
    EXPECT_EQ(fake.buffers[1]->desc.dwFlags, 0x82u);
    EXPECT_EQ(fake.buffers[1]->refs, 1);
}

TEST_F(Sound3DTest, CreateFailuresLeaveNothingBehind) {
    Sound3D sound;
    // With id 999 and an empty path there is nothing to read, so Create fails before any buffer is
    // asked for.
    EXPECT_EQ(sound.Create(999, "", true), E_FAIL) << "no such resource or file";
    EXPECT_TRUE(fake.buffers.empty());
    // The code of a refused buffer is passed back unchanged, and the sound is left without a
    // buffer.
    fake.createResult = DSERR_OUTOFMEMORY;
    EXPECT_EQ(sound.Create(105, "", true), DSERR_OUTOFMEMORY);
    EXPECT_FALSE(sound.HasBuffer());
    g_pDS = nullptr;
    EXPECT_EQ(sound.Create(105, "", true), E_FAIL);

    // A second Create replaces the first buffer.
    g_pDS = &fake;
    fake.createResult = DS_OK;
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    // Replacing a buffer releases both interfaces of the old one (refs 0), while the new one holds
    // two.
    ASSERT_EQ(fake.buffers.size(), 2u);
    EXPECT_EQ(fake.buffers[0]->refs, 0);
    EXPECT_EQ(fake.buffers[1]->refs, 2);
}

TEST_F(Sound3DTest, PlayRewindsAPlayingBufferAndStartsAStoppedOne) {
    Sound3D sound;
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    fake.journal.clear();
    EXPECT_EQ(sound.Play(true), DS_OK);
    EXPECT_EQ(sound.Play(true), DS_OK);
    EXPECT_EQ(sound.Stop(), DS_OK);
    EXPECT_EQ(sound.Play(false), DS_OK);
    // Trace: the first Play(true) starts the stopped buffer; the second finds it playing and only
    // rewinds it to 0. Stop both stops and rewinds, then Play(false) starts it again with 0.
    const std::vector<std::string> expected = {"Play 1", "SetCurrentPosition 0", "Stop",
                                               "SetCurrentPosition 0", "Play 0"};
    EXPECT_EQ(fake.journal, expected);
}

TEST_F(Sound3DTest, PlayRestoresALostBufferAndFillsItAgain) {
    Sound3D sound;
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    FakeBuffer& buffer = *fake.buffers[0];
    // Zeroing the samples lets the later comparison prove they were written again after the
    // restore, not left over from Create.
    std::fill(buffer.data.begin(), buffer.data.end(), BYTE{0});
    buffer.status = DSBSTATUS_BUFFERLOST;
    // Two lost results and then success give 3 Restore calls. Play then locks the whole buffer,
    // refills it and plays it.
    buffer.restoreResults = {DSERR_BUFFERLOST, DSERR_BUFFERLOST};
    fake.journal.clear();
    EXPECT_EQ(sound.Play(true), DS_OK);
    EXPECT_EQ(buffer.restoreCalls, 3);
    EXPECT_EQ(buffer.data, Samples105());
    const std::vector<std::string> expected = {"Lock 0 " + std::to_string(buffer.data.size()),
                                               "Unlock", "Play 1"};
    EXPECT_EQ(fake.journal, expected);

    // A failure other than a lost buffer is returned at once, and a buffer that
    // stays lost is given up on instead of hanging the caller.
    buffer.status = DSBSTATUS_BUFFERLOST;
    buffer.restoreCalls = 0;
    buffer.restoreResults = {DSERR_GENERIC};
    EXPECT_EQ(sound.Play(true), DSERR_GENERIC);
    EXPECT_EQ(buffer.restoreCalls, 1);
    buffer.restoreCalls = 0;
    // Only 100 of the 1000 lost results are consumed: Play stops trying after 100 restores and
    // returns DSERR_BUFFERLOST.
    buffer.restoreResults.assign(1000, DSERR_BUFFERLOST);
    EXPECT_EQ(sound.Play(true), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer.restoreCalls, 100);
}

TEST_F(Sound3DTest, ParametersGoToTheBufferRecordAndKeepTheCones) {
    Sound3D sound;
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    FakeBuffer& buffer = *fake.buffers[0];
    // Cone angles set beforehand must still be in the record after Set3DParameters writes
    // position, velocity and distances.
    sound.SetConeAngles(90, 180);
    sound.Set3DParameters({1, 2, 3}, {4, 5, 6}, 10, 20);
    EXPECT_EQ(buffer.params.vPosition.z, 3.0f);
    EXPECT_EQ(buffer.params.vVelocity.x, 4.0f);
    EXPECT_EQ(buffer.params.flMinDistance, 10.0f);
    EXPECT_EQ(buffer.params.flMaxDistance, 20.0f);
    EXPECT_EQ(buffer.params.dwInsideConeAngle, 90u);
    EXPECT_EQ(buffer.params.dwOutsideConeAngle, 180u);
    EXPECT_EQ(buffer.lastApply, DWORD{DS3D_IMMEDIATE});
    // In deferred mode the parameters are applied with DS3D_DEFERRED instead of DS3D_IMMEDIATE.
    sound.SetDeferred(true);
    sound.Set3DParameters({1, 2, 3}, {0, 0, 0}, 10, 20);
    EXPECT_EQ(buffer.lastApply, DWORD{DS3D_DEFERRED});
    fake.journal.clear();
    EXPECT_EQ(sound.SetVolume(-600), DS_OK);
    EXPECT_EQ(fake.journal, std::vector<std::string>{"SetVolume -600"});
}

TEST_F(Sound3DTest, WithoutABufferPlayAndVolumeFailAnd3DCallsDoNothing) {
    Sound3D sound;
    // Without a buffer, Play, SetVolume and Stop return E_FAIL. The 3D setters return nothing and
    // must simply do nothing.
    EXPECT_EQ(sound.Play(true), E_FAIL);
    EXPECT_EQ(sound.SetVolume(0), E_FAIL);
    EXPECT_EQ(sound.Stop(), E_FAIL);
    sound.Set3DParameters({1, 2, 3}, {0, 0, 0}, 1, 2);
    sound.SetConeAngles(360, 360);
    // Not 3D: the buffer exists, the 3D calls still do nothing.
    ASSERT_EQ(sound.Create(105, "", false), S_OK);
    fake.journal.clear();
    sound.Set3DParameters({1, 2, 3}, {0, 0, 0}, 1, 2);
    EXPECT_TRUE(fake.journal.empty());
    EXPECT_EQ(fake.buffers[0]->lastApply, 0xFFFFFFFFu);
}

TEST_F(Sound3DTest, ReleaseLogsEachStepAndReleasesBothInterfaces) {
    Sound3D sound;
    ASSERT_EQ(sound.Create(105, "", true), S_OK);
    // Taking the mark after Create limits the comparison to Release's own lines, in the order
    // reader, 3D interface, buffer.
    const size_t mark = LogMark();
    sound.Release();
    const std::vector<std::string> expected = {" Delete m_pSoundRead", " Release m_pDS3DBuffer",
                                               " Release m_pDSBuffer"};
    EXPECT_EQ(LogLinesSince(mark), expected);
    EXPECT_EQ(fake.buffers[0]->refs, 0);
    EXPECT_FALSE(sound.HasBuffer());
    EXPECT_EQ(sound.Play(true), E_FAIL);
}

} // namespace
