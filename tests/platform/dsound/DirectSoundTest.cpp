// DirectSound's object rules: reference counts, interfaces, argument checks,
// locking, play state and the 3D records.
#include <dsound.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "SoundSession.h"

using namespace soundtest;

namespace {

// Used by WaitFor between polls, and on its own to let time pass while checking that a stopped
// play cursor stays where it is.
void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls condition for up to five seconds: the mixer runs on its own thread.
template <typename Condition> bool WaitFor(Condition condition) {
    // 250 polls with 20 ms sleeps between them give the five seconds. The last check comes just
    // before the final sleep, so a condition that turns true after about 4.98 s is reported as
    // false.
    for (int i = 0; i < 250; ++i) {
        if (condition()) {
            return true;
        }
        SleepMs(20);
    }
    return false;
}

// Builds the description, then releases any buffer at once, so each call in CreateSoundBuffer's
// checks leaves nothing behind. Only the HRESULT is returned.
HRESULT Create(IDirectSound* ds, DWORD flags, WAVEFORMATEX* format, DWORD bytes,
               IDirectSoundBuffer** buffer, const GUID& algorithm = DS3DALG_DEFAULT) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    desc.guid3DAlgorithm = algorithm;
    *buffer = nullptr;
    const HRESULT hr = ds->CreateSoundBuffer(&desc, buffer, nullptr);
    // This tests the pointer, not hr. A buffer returned with a success code other than DS_OK, such
    // as DS_NO_VIRTUALIZATION, is released too.
    if (*buffer) {
        (*buffer)->Release();
        *buffer = nullptr;
    }
    return hr;
}

TEST(DirectSoundTest, ReleaseReturnsWhatIsLeftAndTheInterfacesShareOneCount) {
    SoundSession session;
    IDirectSound* ds = session.ds;
    ASSERT_NE(ds, nullptr);
    // The session holds exactly one reference. AddRef reports 2, and Release brings the count back
    // to 1.
    EXPECT_EQ(ds->AddRef(), 2u);
    EXPECT_EQ(ds->Release(), 1u);

    // The primary buffer is one object per device, and its listener shares its
    // count.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSoundBuffer* again = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    // A second request for the primary buffer returns the same object with one more reference.
    // That makes three: the session's listener, primary and again.
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &again, nullptr), DS_OK);
    EXPECT_EQ(again, primary);
    // The session's listener holds one reference too.
    EXPECT_EQ(again->Release(), 2u);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(
        primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)),
        S_OK);
    // QueryInterface raised the shared count to 3. Releasing primary leaves 2 and releasing the
    // listener leaves 1, the session's own reference, so both interfaces count on one object.
    EXPECT_EQ(primary->Release(), 2u);
    EXPECT_EQ(listener->Release(), 1u);

    IDirectSoundBuffer* tone = session.Tone(DSBCAPS_CTRL3D);
    ASSERT_NE(tone, nullptr);
    IDirectSound3DBuffer* tone3D = nullptr;
    ASSERT_EQ(tone->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&tone3D)),
              S_OK);
    // The 3D interface shares the buffer's count. Releasing it leaves the 1 that the session holds
    // on tone.
    EXPECT_EQ(tone3D->Release(), 1u);
    IDirectSoundBuffer* plain = session.Tone(DSBCAPS_STATIC);
    // none points at itself, so the check below shows that a failing QueryInterface wrote null
    // into it.
    void* none = &none;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST(DirectSoundTest, BuffersOutliveTheDirectSoundObject) {
    RouteOutputToFile();
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // Any non-null window handle is taken here. A null one is refused at DSSCL_PRIORITY, as
    // PlayNeedsACooperativeLevel shows.
    ASSERT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_NORMAL), DS_OK);
    WAVEFORMATEX format = PcmFormat(1, 16, 22050);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRL3D;
    // 22050 Hz × 2 bytes = 44100 bytes/s, so 4410 bytes are 0.1 s.
    desc.dwBufferBytes = 4410;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    // The DirectSound object's count drops to 0, yet the buffer below still plays and takes 3D
    // settings.
    EXPECT_EQ(ds->Release(), 0u);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    IDirectSound3DBuffer* buffer3D = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)),
              S_OK);
    EXPECT_EQ(buffer3D->SetPosition(1, 2, 3, DS3D_IMMEDIATE), DS_OK);
    // The 1 left is the reference from CreateSoundBuffer, which the next Release ends.
    EXPECT_EQ(buffer3D->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(DirectSoundTest, CreateSoundBufferChecksTheDescription) {
    SoundSession session;
    IDirectSound* ds = session.ds;
    ASSERT_NE(ds, nullptr);
    IDirectSoundBuffer* buffer = nullptr;
    WAVEFORMATEX mono16 = PcmFormat(1, 16, 22050);
    WAVEFORMATEX stereo8 = PcmFormat(2, 8, 22050);

    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &mono16, 1000, &buffer), DS_OK);
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &stereo8, 1000, &buffer), DS_OK);
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, nullptr, 1000, &buffer), DSERR_INVALIDPARAM);
    // Two bytes, a single 16-bit sample, are refused as a buffer size.
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &mono16, 2, &buffer), DSERR_INVALIDPARAM);
    // 3D buffers are mono.
    EXPECT_EQ(Create(ds, DSBCAPS_CTRL3D, &stereo8, 1000, &buffer), DSERR_INVALIDPARAM);

    WAVEFORMATEX adpcm = mono16;
    // A tag other than PCM (1) gives DSERR_BADFORMAT. The PCM formats below that don't fit give
    // DSERR_INVALIDPARAM instead.
    adpcm.wFormatTag = 2;
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &adpcm, 1000, &buffer), DSERR_BADFORMAT);
    WAVEFORMATEX badAlign = mono16;
    // Mono 16-bit needs a block of 1 × 16 / 8 = 2 bytes, so 1 does not agree with the rest of the
    // format.
    badAlign.nBlockAlign = 1;
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &badAlign, 1000, &buffer), DSERR_INVALIDPARAM);
    // The format is consistent, but 24-bit samples are not taken.
    WAVEFORMATEX bits24 = PcmFormat(1, 24, 22050);
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &bits24, 1000, &buffer), DSERR_INVALIDPARAM);

    // A 3D algorithm only for 3D buffers; virtualisation is not offered.
    EXPECT_EQ(Create(ds, DSBCAPS_CTRL3D, &mono16, 1000, &buffer, DS3DALG_NO_VIRTUALIZATION), DS_OK);
    // HRTF on a 3D buffer still creates the buffer, with the success code DS_NO_VIRTUALIZATION. On
    // a non-3D buffer the algorithm is an invalid parameter.
    EXPECT_EQ(Create(ds, DSBCAPS_CTRL3D, &mono16, 1000, &buffer, DS3DALG_HRTF_FULL),
              DS_NO_VIRTUALIZATION);
    EXPECT_EQ(Create(ds, DSBCAPS_STATIC, &mono16, 1000, &buffer, DS3DALG_HRTF_FULL),
              DSERR_INVALIDPARAM);
    // Pan control is refused as unsupported.
    EXPECT_EQ(Create(ds, DSBCAPS_CTRLPAN, &mono16, 1000, &buffer), DSERR_UNSUPPORTED);

    // The primary buffer takes neither size nor format.
    EXPECT_EQ(Create(ds, DSBCAPS_PRIMARYBUFFER, &mono16, 0, &buffer), DSERR_INVALIDPARAM);
    EXPECT_EQ(Create(ds, DSBCAPS_PRIMARYBUFFER, nullptr, 1000, &buffer), DSERR_INVALIDPARAM);

    DSBUFFERDESC desc{};
    // A size one byte short is refused. The smaller DSBUFFERDESC1 layout, without the 3D algorithm
    // field, is accepted below.
    desc.dwSize = sizeof desc - 1;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = 1000;
    desc.lpwfxFormat = &mono16;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.dwSize = sizeof(DSBUFFERDESC1);
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    EXPECT_EQ(buffer->GetCaps(&caps), DS_OK);
    // The caps add DSBCAPS_LOCSOFTWARE to the flags that were asked for.
    EXPECT_EQ(caps.dwFlags, DWORD{DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE});
    EXPECT_EQ(caps.dwBufferBytes, 1000u);
    buffer->Release();
    desc.dwSize = sizeof desc;
    // Any outer unknown is refused, whatever object it is.
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, reinterpret_cast<IUnknown*>(ds)),
              DSERR_NOAGGREGATION);
}

TEST(DirectSoundTest, LockWrapsAroundTheEndAndUnlockKeepsTheData) {
    SoundSession session;
    const WAVEFORMATEX format = PcmFormat(1, 8, 8000);
    // 100 bytes, all 7, so the bytes the lock writes below can be told from those left alone.
    IDirectSoundBuffer* buffer = session.Buffer(DSBCAPS_STATIC, format, std::vector<BYTE>(100, 7));
    ASSERT_NE(buffer, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // 30 bytes from offset 90 in a 100-byte buffer split into 90..99 (10 bytes) and a wrap to
    // 0..19 (20 bytes). p2 is therefore the buffer start and p1 − p2 = 90.
    ASSERT_EQ(buffer->Lock(90, 30, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 20u);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(p1) - static_cast<BYTE*>(p2), 90);
    std::memset(p1, 1, n1);
    std::memset(p2, 2, n2);
    // Unlock wants exactly the pointers that Lock gave. An offset pointer is refused, and so is a
    // second Unlock of the same lock.
    EXPECT_EQ(buffer->Unlock(static_cast<BYTE*>(p1) + 1, n1, p2, n2), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM) << "already unlocked";

    ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 0u);
    const BYTE* bytes = static_cast<const BYTE*>(p1);
    // After the writes: 0..19 hold 2, 20..89 still hold 7, and 90..99 hold 1.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[19], 2);
    EXPECT_EQ(bytes[20], 7);
    EXPECT_EQ(bytes[90], 1);
    EXPECT_EQ(buffer->Unlock(p1, n1, nullptr, 0), DS_OK);

    // An offset equal to the size, or a length above it, is out of range.
    EXPECT_EQ(buffer->Lock(100, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // Without room for a second part the lock stops at the end.
    ASSERT_EQ(buffer->Lock(95, 10, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(n1, 5u);
    EXPECT_EQ(buffer->Unlock(p1, n1, nullptr, 0), DS_OK);
}

TEST(DirectSoundTest, PlayStopAndTheCursors) {
    SoundSession session;
    // Ten seconds of 16-bit mono at 8000 Hz, so that no test delay wraps it.
    const WAVEFORMATEX format = PcmFormat(1, 16, 8000);
    // 160000 bytes are 80000 16-bit samples, and Sine is given size / 2 samples to fill them.
    const DWORD size = 160000;
    IDirectSoundBuffer* buffer =
        session.Buffer(DSBCAPS_STATIC, format, Sine(format, 200.0, 0.1, size / 2));
    ASSERT_NE(buffer, nullptr);
    // 0xFF, not 0, so the check proves that GetStatus wrote the value.
    DWORD status = 0xFF;
    DWORD play = 0;
    DWORD write = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    EXPECT_EQ(buffer->SetCurrentPosition(size), DSERR_INVALIDPARAM);
    // One past the buffer is refused. 1001 falls between 2-byte samples and is rounded down to
    // 1000.
    ASSERT_EQ(buffer->SetCurrentPosition(1001), DS_OK);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 1000u) << "aligned to the sample";
    // When stopped, the write cursor sits on the play cursor. While playing they differ, as
    // checked below.
    EXPECT_EQ(write, 1000u);

    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
    EXPECT_TRUE(WaitFor([&] {
        buffer->GetCurrentPosition(&play, &write);
        return play > 1000;
    })) << "the play cursor moves on from where it was set";
    EXPECT_NE(write, play);
    // Playing again does not restart the sound; it only changes the looping.
    const DWORD before = play;
    // Flags 0 on a playing buffer drop the looping flag, and the cursor keeps its place instead of
    // returning to 0.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_GE(play, before);
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DWORD{DSBSTATUS_PLAYING});

    // Stop keeps the position; the next Play goes on from it.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    DWORD stopped = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&stopped, nullptr), DS_OK);
    EXPECT_GE(stopped, play);
    // After 50 ms a moving cursor would have gone on about 800 bytes, so an unchanged one shows
    // the buffer is held.
    SleepMs(50);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, stopped);
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_GE(play, stopped);
    // Any nonzero priority is refused here, because the buffer lacks DSBCAPS_LOCDEFER.
    EXPECT_EQ(buffer->Play(0, 1, 0), DSERR_INVALIDPARAM) << "priority needs DSBCAPS_LOCDEFER";

    // A sound that is not looping ends by itself.
    IDirectSoundBuffer* blip =
        session.Buffer(DSBCAPS_STATIC, format, Sine(format, 200.0, 0.1, 400));
    // 400 samples are 50 ms at 8000 Hz. When it ends, the status clears and the cursor goes back
    // to 0.
    ASSERT_EQ(blip->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(WaitFor([&] {
        blip->GetStatus(&status);
        return status == 0;
    }));
    EXPECT_EQ(blip->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 0u);
}

TEST(DirectSoundTest, PlayNeedsACooperativeLevel) {
    RouteOutputToFile();
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX format = PcmFormat(1, 8, 8000);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 800;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    // No cooperative level has been set yet. Buffers can be created, but Play is refused.
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    // Writing the primary buffer directly is not offered at any point.
    EXPECT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_WRITEPRIMARY),
              DSERR_UNSUPPORTED);
    ASSERT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);

    // The primary format needs the priority level.
    desc = DSBUFFERDESC{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX cd = PcmFormat(2, 16, 44100);
    // DSSCL_NORMAL lets secondary buffers play but not change the primary format.
    EXPECT_EQ(primary->SetFormat(&cd), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX read{};
    ASSERT_EQ(primary->GetFormat(&read, sizeof read, nullptr), DS_OK);
    EXPECT_EQ(read.nSamplesPerSec, 22050u) << "the primary buffer starts at 22 kHz 8-bit stereo";
    EXPECT_EQ(read.wBitsPerSample, 8);
    ASSERT_EQ(primary->SetFormat(&cd), DS_OK);
    ASSERT_EQ(primary->GetFormat(&read, sizeof read, nullptr), DS_OK);
    // The whole record read back equals the one that was set, byte for byte.
    EXPECT_EQ(std::memcmp(&read, &cd, sizeof cd), 0);
    void* none = &none;
    // This primary buffer was made without DSBCAPS_CTRL3D.
    EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, &none), E_NOINTERFACE)
        << "the listener needs DSBCAPS_CTRL3D";
    void* p = nullptr;
    DWORD n = 0;
    // Even at DSSCL_PRIORITY, locking the primary buffer is refused.
    EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
    // Released by hand because no SoundSession owns these objects.
    primary->Release();
    buffer->Release();
    ds->Release();
}

TEST(DirectSoundTest, ListenerRecordHasTheDefaultsAndRefusesBadValues) {
    SoundSession session;
    IDirectSound3DListener* listener = session.listener;
    ASSERT_NE(listener, nullptr);
    DS3DLISTENER record{};
    // The record's size must be filled in before GetAllParameters accepts it.
    EXPECT_EQ(listener->GetAllParameters(&record), DSERR_INVALIDPARAM) << "size field 0";
    record.dwSize = sizeof record;
    ASSERT_EQ(listener->GetAllParameters(&record), DS_OK);
    EXPECT_EQ(record.vOrientFront.z, 1.0f);
    EXPECT_EQ(record.vOrientTop.y, 1.0f);
    EXPECT_EQ(record.flDistanceFactor, 1.0f);
    EXPECT_EQ(record.flRolloffFactor, 1.0f);
    EXPECT_EQ(record.flDopplerFactor, 1.0f);

    // The distance factor must be above zero and finite.
    EXPECT_EQ(listener->SetDistanceFactor(0.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->SetDistanceFactor(1.0f / 0.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    // 10.5 is outside the rolloff range, and a negative Doppler factor is refused.
    EXPECT_EQ(listener->SetRolloffFactor(10.5f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->SetDopplerFactor(-1.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->SetOrientation(0, 0, 1, 0, 0, 2, DS3D_IMMEDIATE), DSERR_INVALIDPARAM)
        << "parallel front and top";
    // A zero-length front vector cannot give a direction.
    EXPECT_EQ(listener->SetOrientation(0, 0, 0, 0, 1, 0, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    // 2 is neither DS3D_IMMEDIATE (0) nor DS3D_DEFERRED (1).
    EXPECT_EQ(listener->SetPosition(1, 2, 3, 2), DSERR_INVALIDPARAM) << "apply flag";

    record.flDistanceFactor = 0.5f;
    record.vPosition = {1, 2, 3};
    // While deferred, Get already reports the new factor, before any commit.
    ASSERT_EQ(listener->SetAllParameters(&record, DS3D_DEFERRED), DS_OK);
    float factor = 0.0f;
    EXPECT_EQ(listener->GetDistanceFactor(&factor), DS_OK);
    EXPECT_EQ(factor, 0.5f);
    // A wrong record size is refused. The commit after it still applies the earlier deferred
    // position, so z reads 3.
    record.dwSize = 60;
    EXPECT_EQ(listener->SetAllParameters(&record, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(listener->CommitDeferredSettings(), DS_OK);
    D3DVECTOR position{};
    EXPECT_EQ(listener->GetPosition(&position), DS_OK);
    EXPECT_EQ(position.z, 3.0f);
}

TEST(DirectSoundTest, CoInitializeCountsPerThread) {
    // The second call on the same thread gives S_FALSE. The third CoUninitialize has no matching
    // call, and the next CoInitialize still returns S_OK, so the count went back to zero and not
    // below it.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "extra CoUninitialize calls do nothing";
    CoUninitialize();
}

} // namespace
