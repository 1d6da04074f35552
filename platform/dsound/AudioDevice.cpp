/*
 * Owns one OpenAL device and context and the DirectSound state kept for them. Open creates both,
 * sets the distance model and DirectSound's defaults for the primary format and listener, and
 * sends the listener to OpenAL. AL calls here are preceded by MakeCurrent, since the current
 * context is process-wide. UpdateListener sends the listener in effect and then calls Render3D on
 * each registered SecondaryBuffer. CommitDeferredSettings puts deferred listener values into
 * effect and commits each buffer's deferred values before that update.
 */
#include "AudioDevice.h"

#include <algorithm>

#include <AL/alext.h>

#include "AlMapping.h"
#include "SecondaryBuffer.h"

namespace dsound {

HRESULT AudioDevice::Open(std::shared_ptr<AudioDevice>* device) {
    // Owned from the start, so an early return destroys it and the destructor closes whatever was
    // opened.
    std::shared_ptr<AudioDevice> opened(new AudioDevice());
    opened->m_device = alcOpenDevice(nullptr);
    if (!opened->m_device) {
        return DSERR_NODRIVER;
    }
    // The attribute list asks for 44100 Hz and ends with 0.
    const ALCint attributes[] = {ALC_FREQUENCY, 44100, 0};
    opened->m_context = alcCreateContext(opened->m_device, attributes);
    if (!opened->m_context) {
        return DSERR_NODRIVER;
    }
    // Without this extension, Connected always reports true.
    opened->m_canDetectDisconnect =
        alcIsExtensionPresent(opened->m_device, "ALC_EXT_disconnect") == ALC_TRUE;
    opened->MakeCurrent();
    // DirectSound's roll-off: (min distance / distance) ^ roll-off factor,
    // clamped to the minimum and maximum distance.
    alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);

    // DirectSound's primary buffer starts as 22 kHz 8-bit stereo.
    WAVEFORMATEX& format = opened->m_primaryFormat;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 8;
    // Block align is 2 channels * 1 byte, and bytes per second is 22050 * 2 = 44100.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 44100;

    DS3DLISTENER& listener = opened->m_listenerSet;
    listener.dwSize = sizeof(DS3DLISTENER);
    listener.vOrientFront = {0.0f, 0.0f, 1.0f};
    listener.vOrientTop = {0.0f, 1.0f, 0.0f};
    listener.flDistanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    listener.flRolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    listener.flDopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
    // Both copies start equal, so nothing is pending.
    opened->m_listenerInEffect = listener;
    opened->UpdateListener();
    *device = std::move(opened);
    return DS_OK;
}

AudioDevice::~AudioDevice() {
    if (m_context) {
        // The context is made non-current before it is destroyed.
        if (alcGetCurrentContext() == m_context) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(m_context);
    }
    if (m_device) {
        alcCloseDevice(m_device);
    }
}

void AudioDevice::MakeCurrent() {
    if (alcGetCurrentContext() != m_context) {
        alcMakeContextCurrent(m_context);
    }
}

bool AudioDevice::Connected() {
    if (!m_canDetectDisconnect) {
        return true;
    }
    // Only an explicit ALC_FALSE counts as a disconnect.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

void AudioDevice::SetMasterGain(float gain) {
    // Kept so that UpdateListener reapplies it.
    m_masterGain = gain;
    MakeCurrent();
    alListenerf(AL_GAIN, gain);
}

void AudioDevice::CommitDeferredSettings() {
    if (m_listenerDeferred) {
        // The listener is copied before the buffers commit and before UpdateListener, so rendering
        // uses the new listener values.
        m_listenerInEffect = m_listenerSet;
        m_listenerDeferred = false;
    }
    for (SecondaryBuffer* buffer : m_buffers) {
        buffer->CommitDeferred();
    }
    UpdateListener();
}

void AudioDevice::Register(SecondaryBuffer* buffer) {
    m_buffers.push_back(buffer);
}

void AudioDevice::Unregister(SecondaryBuffer* buffer) {
    // Erase-remove drops every occurrence; an unregistered pointer changes nothing.
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void AudioDevice::UpdateListener() {
    MakeCurrent();
    const DS3DLISTENER& l = m_listenerInEffect;
    // The distance factor scales position and velocity but not the orientation vectors. Position
    // (0, 0, 10) with factor 0.5 becomes (0, 0, -5).
    const float scale = l.flDistanceFactor;
    const AlVector position = ToAl(l.vPosition, scale);
    const AlVector velocity = ToAl(l.vVelocity, scale);
    const AlVector at = ToAl(l.vOrientFront);
    const AlVector up = ToAl(l.vOrientTop);
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, m_masterGain);
    alDopplerFactor(l.flDopplerFactor);
    // Each registered buffer re-renders after all listener values have been sent.
    for (SecondaryBuffer* buffer : m_buffers) {
        buffer->Render3D();
    }
}

} // namespace dsound
