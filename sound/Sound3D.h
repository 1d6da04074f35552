// One sound: a static DirectSound buffer holding the whole decoded sound, with
// its 3D interface when the sound is positional.
#pragma once

#include <memory>

#include <windows.h>
#include <dsound.h>

#include "sound/SoundReader.h"

class Sound3D {
public:
    Sound3D();
    // Releases what is left without writing to the log.
    ~Sound3D();
    Sound3D(const Sound3D&) = delete;
    Sound3D& operator=(const Sound3D&) = delete;

    // Reads the sound (resource resourceId, else the file fileName) into a new
    // buffer of g_pDS; with is3D the buffer is positional, muted beyond its
    // maximum distance.  On failure nothing is kept.
    HRESULT Create(int resourceId, const char* fileName, bool is3D);
    // Stores position, velocity and distances in the buffer parameters and
    // applies them (deferred when m_bDeferred).  Does nothing without a 3D
    // buffer.
    void Set3DParameters(const D3DVECTOR& position, const D3DVECTOR& velocity, float minDistance,
                         float maxDistance);
    // New distances, position and velocity kept.  Does nothing without a 3D
    // buffer.
    void SetDistances(float minDistance, float maxDistance);
    // Hundredths of a decibel, 0 = full, -10000 = silent.  E_FAIL without a
    // buffer.
    HRESULT SetVolume(LONG volume);
    // Cone angles in degrees.  Does nothing without a 3D buffer.
    void SetConeAngles(DWORD inside, DWORD outside);
    // Restores a lost buffer first.  A playing buffer is rewound to 0;
    // otherwise it plays from its current position.  E_FAIL without a buffer.
    HRESULT Play(bool loop);
    // Stops and rewinds to 0.  E_FAIL without a buffer.
    HRESULT Stop();
    // Destroys the reader and releases the buffers, with a log line for each.
    void Release();

    bool HasBuffer() const { return m_pDSBuffer != nullptr; }
    void SetDeferred(bool deferred) { m_bDeferred = deferred; }

private:
    HRESULT RestoreBuffer();
    HRESULT FillBuffer();
    void ReleaseObjects();

    LPDIRECTSOUNDBUFFER m_pDSBuffer = nullptr;
    LPDIRECTSOUND3DBUFFER m_pDS3DBuffer = nullptr;
    DS3DBUFFER m_dsBufferParams{};
    DWORD m_dwBufferBytes = 0;
    std::unique_ptr<SoundReader> m_pSoundRead;
    bool m_bDeferred = false;
};
