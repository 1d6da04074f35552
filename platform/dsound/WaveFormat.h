// The PCM formats that buffers accept.
#pragma once

#include <AL/al.h>
#include <dsound.h>

namespace dsound {

// DS_OK for 8-bit unsigned or 16-bit signed PCM, mono or stereo, at
// DSBFREQUENCY_MIN..DSBFREQUENCY_MAX samples per second with a consistent
// block size; DSERR_BADFORMAT for any other format tag, DSERR_INVALIDPARAM for
// inconsistent fields.
inline HRESULT CheckFormat(const WAVEFORMATEX* format) {
    if (!format) {
        return DSERR_INVALIDPARAM;
    }
    if (format->wFormatTag != WAVE_FORMAT_PCM) {
        return DSERR_BADFORMAT;
    }
    const bool channelsOk = format->nChannels == 1 || format->nChannels == 2;
    const bool bitsOk = format->wBitsPerSample == 8 || format->wBitsPerSample == 16;
    if (!channelsOk || !bitsOk ||
        format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8 ||
        format->nSamplesPerSec < DSBFREQUENCY_MIN || format->nSamplesPerSec > DSBFREQUENCY_MAX) {
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

// The OpenAL format of a format that passed CheckFormat.
inline ALenum AlFormat(const WAVEFORMATEX& format) {
    if (format.nChannels == 1) {
        return format.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return format.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The byte value of silence.
inline unsigned char SilenceByte(const WAVEFORMATEX& format) {
    return format.wBitsPerSample == 8 ? 0x80 : 0x00;
}

} // namespace dsound
