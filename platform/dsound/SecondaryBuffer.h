// A secondary sound buffer: the whole sound kept in memory in its PCM format,
// played by one OpenAL source.  With DSBCAPS_CTRL3D it is also the buffer's
// IDirectSound3DBuffer (same object, same reference count).
#pragma once

#include <memory>
#include <vector>

#include <AL/al.h>
#include <dsound.h>

#include "AudioDevice.h"
#include "RefCounted.h"

namespace dsound {

class SecondaryBuffer final : public IDirectSoundBuffer,
                              public IDirectSound3DBuffer,
                              private RefCounted {
public:
    // desc has been checked to be a secondary buffer description of a known
    // size; algorithm is its 3D algorithm (null for the short form).  Returns
    // DS_OK or DS_NO_VIRTUALIZATION with *buffer set, or a failure.
    static HRESULT Create(const std::shared_ptr<AudioDevice>& device, const DSBUFFERDESC1& desc,
                          const GUID& algorithm, SecondaryBuffer** buffer);
    ~SecondaryBuffer() override;

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override { return AddReference(); }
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

    // IDirectSound3DBuffer.  Get returns the latest values set, deferred ones
    // included.
    HRESULT GetAllParameters(LPDS3DBUFFER pDs3dBuffer) override;
    HRESULT GetConeAngles(LPDWORD pdwInsideConeAngle, LPDWORD pdwOutsideConeAngle) override;
    HRESULT GetConeOrientation(D3DVECTOR* pvOrientation) override;
    HRESULT GetConeOutsideVolume(LPLONG plConeOutsideVolume) override;
    HRESULT GetMaxDistance(D3DVALUE* pflMaxDistance) override;
    HRESULT GetMinDistance(D3DVALUE* pflMinDistance) override;
    HRESULT GetMode(LPDWORD pdwMode) override;
    HRESULT GetPosition(D3DVECTOR* pvPosition) override;
    HRESULT GetVelocity(D3DVECTOR* pvVelocity) override;
    HRESULT SetAllParameters(LPCDS3DBUFFER pcDs3dBuffer, DWORD dwApply) override;
    HRESULT SetConeAngles(DWORD dwInsideConeAngle, DWORD dwOutsideConeAngle,
                          DWORD dwApply) override;
    HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) override;
    HRESULT SetConeOutsideVolume(LONG lConeOutsideVolume, DWORD dwApply) override;
    HRESULT SetMaxDistance(D3DVALUE flMaxDistance, DWORD dwApply) override;
    HRESULT SetMinDistance(D3DVALUE flMinDistance, DWORD dwApply) override;
    HRESULT SetMode(DWORD dwMode, DWORD dwApply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) override;

    // Renders the source against the listener in effect (called by the device
    // whenever the listener changes).
    void Render3D();
    void CommitDeferred();

private:
    struct LockedRegion {
        BYTE* first;
        DWORD firstBytes;
        BYTE* second;
        DWORD secondBytes;
    };

    SecondaryBuffer(std::shared_ptr<AudioDevice> device, const DSBUFFERDESC1& desc);
    bool Is3D() const { return (m_flags & DSBCAPS_CTRL3D) != 0; }
    bool Lost() { return !m_device->Connected(); }
    bool IsPlaying();
    ALint FrameCount() const;
    // Sends the whole buffer to OpenAL, keeping the playing state and position.
    void Upload();
    // Applies change to the 3D settings set and, for DS3D_IMMEDIATE, to the
    // settings in effect.
    template <typename Change> HRESULT Change3D(DWORD apply, Change change);

    std::shared_ptr<AudioDevice> m_device;
    DWORD m_flags;
    WAVEFORMATEX m_format;
    std::vector<BYTE> m_data;
    std::vector<LockedRegion> m_locks;
    ALuint m_source = 0;
    ALuint m_alBuffer = 0;
    LONG m_volume = DSBVOLUME_MAX;
    DWORD m_frequency = 0;
    // The frame the next Play starts from while the buffer is not playing.
    ALint m_startFrame = 0;
    DS3DBUFFER m_3dSet{};
    DS3DBUFFER m_3dInEffect{};
    bool m_3dDeferred = false;
};

} // namespace dsound
