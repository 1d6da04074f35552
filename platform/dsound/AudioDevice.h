// The OpenAL device and context behind one DirectSound object, with the state
// that DirectSound keeps per device: cooperative level, primary format, the 3D
// listener (its settings in effect and its deferred ones) and the 3D buffers
// that follow it.  Buffers hold it by shared pointer, so it outlives every
// object that uses its context.
#pragma once

#include <memory>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <dsound.h>

namespace dsound {

class SecondaryBuffer;
class PrimaryBuffer;

class AudioDevice {
public:
    // DSERR_NODRIVER when no output device opens.
    static HRESULT Open(std::shared_ptr<AudioDevice>* device);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Makes this device's context the current one before any AL call.
    void MakeCurrent();
    // False once the output device has gone away: its buffers are lost then.
    bool Connected();

    DWORD CooperativeLevel() const { return m_cooperativeLevel; }
    void SetCooperativeLevel(DWORD level) { m_cooperativeLevel = level; }
    const WAVEFORMATEX& PrimaryFormat() const { return m_primaryFormat; }
    void SetPrimaryFormat(const WAVEFORMATEX& format) { m_primaryFormat = format; }
    void SetMasterGain(float gain);

    PrimaryBuffer* Primary() const { return m_primary; }
    void SetPrimary(PrimaryBuffer* primary) { m_primary = primary; }

    // The listener: the latest values set (what Get returns) and the values in
    // effect (what the sources are rendered with).
    const DS3DLISTENER& Listener() const { return m_listenerSet; }
    const DS3DLISTENER& ListenerInEffect() const { return m_listenerInEffect; }
    // Applies change to the listener now (DS3D_IMMEDIATE) or at the next
    // commit (DS3D_DEFERRED).
    template <typename Change> void ChangeListener(DWORD apply, Change change) {
        change(m_listenerSet);
        if (apply == DS3D_IMMEDIATE) {
            change(m_listenerInEffect);
            UpdateListener();
        } else {
            m_listenerDeferred = true;
        }
    }
    // Puts every deferred listener and buffer setting into effect.
    void CommitDeferredSettings();

    void Register(SecondaryBuffer* buffer);
    void Unregister(SecondaryBuffer* buffer);

private:
    AudioDevice() = default;
    // Sends the listener in effect to OpenAL and re-renders every 3D buffer
    // against it.
    void UpdateListener();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_canDetectDisconnect = false;
    DWORD m_cooperativeLevel = 0;
    WAVEFORMATEX m_primaryFormat{};
    float m_masterGain = 1.0f;
    PrimaryBuffer* m_primary = nullptr;
    DS3DLISTENER m_listenerSet{};
    DS3DLISTENER m_listenerInEffect{};
    bool m_listenerDeferred = false;
    std::vector<SecondaryBuffer*> m_buffers;
};

} // namespace dsound
