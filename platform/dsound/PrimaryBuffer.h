// The primary buffer: the device's output format and master volume, and with
// DSBCAPS_CTRL3D the device's IDirectSound3DListener (same object, same
// reference count).  One per device: creating it again returns the same object.
// Its samples cannot be locked; the output is mixed by OpenAL at its own rate.
#pragma once

#include <memory>

#include <dsound.h>

#include "AudioDevice.h"
#include "RefCounted.h"

namespace dsound {

// RefCounted is inherited privately, so outside code reaches the count only through AddRef and
// Release. Its virtual destructor lets the delete this in DropReference destroy the whole
// PrimaryBuffer, whichever interface the last Release came through.
class PrimaryBuffer final : public IDirectSoundBuffer,
                            public IDirectSound3DListener,
                            private RefCounted {
public:
    // desc has been checked to be a primary buffer description.
    static HRESULT Create(const std::shared_ptr<AudioDevice>& device, DWORD flags,
                          PrimaryBuffer** buffer);
    // Runs from the delete this in DropReference once the count falls to zero, so it must not be
    // called directly.
    ~PrimaryBuffer() override;

    // Whichever interface is returned, it shares the one reference count, so under COM rules each
    // successful query must be balanced by one Release.
    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    // Returns the count after the increment. The count starts at 1, so a freshly built object
    // already holds the caller's reference.
    ULONG AddRef() override { return AddReference(); }
    // Returns the references left. When that is 0 the object has already been deleted, so nothing
    // may touch it after this call.
    ULONG Release() override { return DropReference(); }

    // IDirectSoundBuffer
    HRESULT GetCaps(LPDSBCAPS pDSBufferCaps) override;
    HRESULT GetCurrentPosition(LPDWORD pdwCurrentPlayCursor,
                               LPDWORD pdwCurrentWriteCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                      LPDWORD pdwSizeWritten) override;
    HRESULT GetVolume(LPLONG plVolume) override;
    HRESULT GetPan(LPLONG plPan) override;
    HRESULT GetFrequency(LPDWORD pdwFrequency) override;
    HRESULT GetStatus(LPDWORD pdwStatus) override;
    HRESULT Initialize(LPDIRECTSOUND pDirectSound, LPCDSBUFFERDESC pcDSBufferDesc) override;
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                 LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX pcfxFormat) override;
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT SetPan(LONG lPan) override;
    HRESULT SetFrequency(DWORD dwFrequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                   DWORD dwAudioBytes2) override;
    HRESULT Restore() override;

    // IDirectSound3DListener.  Get returns the latest values set, deferred ones
    // included.
    HRESULT GetAllParameters(LPDS3DLISTENER pListener) override;
    HRESULT GetDistanceFactor(D3DVALUE* pflDistanceFactor) override;
    HRESULT GetDopplerFactor(D3DVALUE* pflDopplerFactor) override;
    HRESULT GetOrientation(D3DVECTOR* pvOrientFront, D3DVECTOR* pvOrientTop) override;
    HRESULT GetPosition(D3DVECTOR* pvPosition) override;
    HRESULT GetRolloffFactor(D3DVALUE* pflRolloffFactor) override;
    HRESULT GetVelocity(D3DVECTOR* pvVelocity) override;
    HRESULT SetAllParameters(LPCDS3DLISTENER pcListener, DWORD dwApply) override;
    HRESULT SetDistanceFactor(D3DVALUE flDistanceFactor, DWORD dwApply) override;
    HRESULT SetDopplerFactor(D3DVALUE flDopplerFactor, DWORD dwApply) override;
    HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop,
                           D3DVALUE yTop, D3DVALUE zTop, DWORD dwApply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) override;
    HRESULT SetRolloffFactor(D3DVALUE flRolloffFactor, DWORD dwApply) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) override;
    HRESULT CommitDeferredSettings() override;

private:
    // Private, so instances come only from Create. The object must live on the heap because
    // DropReference deletes it.
    PrimaryBuffer(std::shared_ptr<AudioDevice> device, DWORD flags);
    template <typename Change> HRESULT ChangeListener(DWORD apply, Change change);

    // Shared ownership keeps the AudioDevice alive for as long as this buffer exists, even after
    // the other owners let it go.
    std::shared_ptr<AudioDevice> m_device;
    DWORD m_flags;
    // Master volume in hundredths of a decibel. It starts at DSBVOLUME_MAX, which is full level
    // with no attenuation.
    LONG m_volume = DSBVOLUME_MAX;
    // Starts false, so a new primary buffer reports as not playing until it is told to play.
    bool m_playing = false;
};

} // namespace dsound
