// Test support: one DirectSound device with its listener, tone buffers made on
// it, and the recording of what it played.
#pragma once

#include <dsound.h>

#include <vector>

#include "WaveOutput.h"

namespace soundtest {

// PCM sine samples: frames × channels, 8-bit unsigned or 16-bit signed, the
// given channels (bit 0 left, bit 1 right) carrying the tone.
std::vector<BYTE> Sine(const WAVEFORMATEX& format, double frequency, double amplitude,
                       size_t frames, unsigned toneChannels = 3);
WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate);

class SoundSession {
public:
    // Routes the output to the wave file and opens a device at priority level
    // with a 3D listener.
    SoundSession();
    ~SoundSession();
    SoundSession(const SoundSession&) = delete;
    SoundSession& operator=(const SoundSession&) = delete;

    // A buffer holding samples in format, released with the session.
    IDirectSoundBuffer* Buffer(DWORD flags, const WAVEFORMATEX& format,
                               const std::vector<BYTE>& samples);
    // One second of a 441 Hz mono 16-bit tone at 22050 Hz.
    IDirectSoundBuffer* Tone(DWORD flags, double amplitude = 0.5);
    // The buffer's 3D interface, released with the session.
    IDirectSound3DBuffer* Get3D(IDirectSoundBuffer* buffer);

    // Lets the device play for playMs, closes it and reads what it wrote.
    Recording Finish(unsigned playMs = 300);

    IDirectSound* ds = nullptr;
    IDirectSound3DListener* listener = nullptr;

private:
    void ReleaseAll();
    std::vector<IUnknown*> m_objects;
};

// The RMS of both channels together over the steady part of a recording: from
// 40 ms after the sound starts to 40 ms before the end (0 when silent).
double SteadyRms(const Recording& recording);

} // namespace soundtest
