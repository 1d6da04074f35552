/*
 * Builds PCM formats and sine samples, opens one DirectSound device whose output the OpenAL Soft
 * wave backend writes to a file, and makes buffers on it filled with those samples. Every
 * interface the session obtains is pushed onto m_objects, so ReleaseAll can release them newest
 * first. A test creates buffers and 3D interfaces, starts them, then calls Finish: it sleeps while
 * the device plays, releases everything (closing the device) and reads the recording back.
 * SteadyRms then measures the steady part of what was played.
 */
#include "SoundSession.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include <gtest/gtest.h>

namespace soundtest {

WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    // Bytes per frame. For example, 2 channels of 16 bits give 4, and mono 16-bit at 22050 Hz
    // gives 44100 bytes per second.
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

std::vector<BYTE> Sine(const WAVEFORMATEX& format, double frequency, double amplitude,
                       size_t frames, unsigned toneChannels) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < frames; ++i) {
        // Time in seconds of frame i.
        const double t = static_cast<double>(i) / format.nSamplesPerSec;
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * t);
        for (unsigned c = 0; c < format.nChannels; ++c) {
            // Bit c of toneChannels selects whether channel c carries the tone; the rest get
            // silence. With stereo and toneChannels 2, only the right channel sounds.
            const double v = (toneChannels & (1u << c)) ? value : 0.0;
            if (format.wBitsPerSample == 8) {
                // 8-bit PCM is unsigned and centred on 128: v = 1 gives 255, v = 0 gives 128, v =
                // -1 gives 1.
                bytes.push_back(static_cast<BYTE>(std::lround(128.0 + 127.0 * v)));
            } else {
                // 16-bit samples are stored low byte first. For v = 0.5, lround(16383.5) = 16384 =
                // 0x4000, which is written as 0x00 then 0x40.
                const auto s = static_cast<int16_t>(std::lround(32767.0 * v));
                bytes.push_back(static_cast<BYTE>(s & 0xFF));
                bytes.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}

SoundSession::SoundSession() {
    RouteOutputToFile();
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    if (!ds) {
        return;
    }
    // The device goes in first so that ReleaseAll, walking backwards, releases it last.
    m_objects.push_back(ds);
    EXPECT_EQ(ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY), DS_OK);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // The primary buffer is asked for with DSBCAPS_CTRL3D so that the listener interface can be
    // queried from it.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    if (primary) {
        EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DListener,
                                          reinterpret_cast<void**>(&listener)),
                  S_OK);
        // Only the listener reference is kept and tracked; the primary buffer's own reference is
        // dropped here.
        primary->Release();
        if (listener) {
            m_objects.push_back(listener);
        }
    }
}

SoundSession::~SoundSession() {
    ReleaseAll();
}

void SoundSession::ReleaseAll() {
    // Buffers first, the device last.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        (*it)->Release();
    }
    // Clearing the list and nulling the public pointers lets the destructor run after Finish
    // without releasing anything a second time.
    m_objects.clear();
    ds = nullptr;
    listener = nullptr;
}

IDirectSoundBuffer* SoundSession::Buffer(DWORD flags, const WAVEFORMATEX& format,
                                         const std::vector<BYTE>& samples) {
    // A local copy, because lpwfxFormat takes a non-const pointer; it only has to outlive the
    // CreateSoundBuffer call.
    WAVEFORMATEX wfx = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    // The buffer is exactly as large as the samples, so one lock and copy fills all of it.
    desc.dwBufferBytes = static_cast<DWORD>(samples.size());
    desc.lpwfxFormat = &wfx;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (!buffer) {
        return nullptr;
    }
    // Tracked before the lock, so the buffer is still released if filling it fails.
    m_objects.push_back(buffer);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // Locking the whole buffer from offset 0 should yield a single region: n1 is expected to cover
    // every byte and p2 stays unused.
    EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, desc.dwBufferBytes);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    return buffer;
}

IDirectSoundBuffer* SoundSession::Tone(DWORD flags, double amplitude) {
    const WAVEFORMATEX format = PcmFormat(1, 16, 22050);
    // 22050 frames at 22050 Hz is one second; at 441 Hz that is 441 whole cycles of 50 frames
    // each. The format is mono, so only bit 0 of the default toneChannels matters.
    return Buffer(flags, format, Sine(format, 441.0, amplitude, 22050));
}

IDirectSound3DBuffer* SoundSession::Get3D(IDirectSoundBuffer* buffer) {
    IDirectSound3DBuffer* buffer3D = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)),
              S_OK);
    if (buffer3D) {
        // Pushed after its buffer, so it is released before that buffer.
        m_objects.push_back(buffer3D);
    }
    return buffer3D;
}

Recording SoundSession::Finish(unsigned playMs) {
    // The wave backend renders in real time, so sleeping lets about playMs of audio reach the
    // file. Releasing the device afterwards finishes the file before it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(playMs));
    ReleaseAll();
    return ReadRecording();
}

double SteadyRms(const Recording& recording) {
    // 40 ms in frames: 1764 at 44100 Hz.
    const size_t margin = static_cast<size_t>(recording.rate) * 40 / 1000;
    const size_t begin = Onset(recording) + margin;
    // Returns 0 for a recording shorter than two margins or one whose sound starts too late.
    // Silence is covered too: Onset then returns size(), which makes begin + margin exceed the
    // size.
    if (recording.size() < 2 * margin || begin + margin >= recording.size()) {
        return 0.0;
    }
    const size_t end = recording.size() - margin;
    const double left = Rms(recording.left, begin, end);
    const double right = Rms(recording.right, begin, end);
    // Both ranges have the same length, so the mean of the two squared RMS values is the mean
    // square over both channels.
    return std::sqrt((left * left + right * right) / 2.0);
}

} // namespace soundtest
