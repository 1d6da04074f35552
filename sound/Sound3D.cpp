/*
 * Wraps one DirectSound secondary buffer that holds a whole decoded sound, with its 3D interface
 * when the sound is positional. Create opens a WaveResourceReader, sizes the buffer to the
 * reader's data chunk and copies every sample in through FillBuffer. The reader is kept so that
 * Play, through RestoreBuffer, can refill a lost buffer. m_dsBufferParams mirrors the buffer's 3D
 * parameters: Create reads it back once, and Set3DParameters then rewrites it whole, so any other
 * 3D setting must also be stored in it. Playback and 3D calls do real work only after a successful
 * Create; before that they return E_FAIL or do nothing.
 */
#include "sound/Sound3D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/SoundSystem.h"
#include "sound/WaveResourceReader.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

constexpr DWORD kStaticVolume = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
constexpr DWORD kPositional = kStaticVolume | DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
// Pins the combined flag words to fixed values, so a change to either set of flags must be matched
// here too.
static_assert(kStaticVolume == 0x82 && kPositional == 0x20092);

// A buffer that stays lost this long (attempts of 10 ms) is given up on for
// this Play, so that a device that never comes back cannot hang the frame.
constexpr int kRestoreAttempts = 100;

// Releases a COM interface and nulls the pointer, so a second call on the same member does
// nothing.
template <typename T> void ReleaseInterface(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

Sound3D::Sound3D() = default;

Sound3D::~Sound3D() {
    ReleaseObjects();
}

// Shared by the destructor and every failure path of Create. The 3D interface goes before the
// buffer it was queried from.
void Sound3D::ReleaseObjects() {
    m_pSoundRead.reset();
    ReleaseInterface(m_pDS3DBuffer);
    ReleaseInterface(m_pDSBuffer);
    m_dwBufferBytes = 0;
}

HRESULT Sound3D::Create(int resourceId, const char* fileName, bool is3D) {
    // Releasing whatever an earlier Create left means Create can be called again on the same
    // object.
    ReleaseObjects();
    if (!g_pDS) {
        return E_FAIL;
    }
    auto reader = std::make_unique<WaveResourceReader>();
    HRESULT hr = reader->Open(resourceId, fileName);
    if (FAILED(hr)) {
        return hr;
    }
    // The reader outlives Create because RestoreBuffer refills a lost buffer from it.
    m_pSoundRead = std::move(reader);
    m_dwBufferBytes = m_pSoundRead->Size();

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = is3D ? kPositional : kStaticVolume;
    desc.dwBufferBytes = m_dwBufferBytes;
    // DSBUFFERDESC takes a non-const pointer; the format stays owned by the reader, which is kept
    // alongside the buffer.
    desc.lpwfxFormat = const_cast<LPWAVEFORMATEX>(m_pSoundRead->Format());
    desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    hr = g_pDS->CreateSoundBuffer(&desc, &m_pDSBuffer, nullptr);
    if (FAILED(hr)) {
        ReleaseObjects();
        return hr;
    }
    if (is3D) {
        // CreateSoundBuffer can return this success code, so it passed the FAILED check above. The
        // buffer exists and only a warning is shown.
        if (hr == DS_NO_VIRTUALIZATION) {
            MessageBoxA(nullptr,
                        "The 3D virtualization algorithm requested is not supported under this "
                        "operating system.  It is available only on Win2000, and Win98 SE with "
                        "WDM drivers and beyond.  Creating buffer with no virtualization.",
                        "Warning!", MB_OK);
        }
        hr = m_pDSBuffer->QueryInterface(IID_IDirectSound3DBuffer,
                                         reinterpret_cast<void**>(&m_pDS3DBuffer));
        if (SUCCEEDED(hr)) {
            // dwSize must be set before GetAllParameters. The record read here is what later
            // setters rewrite whole.
            m_dsBufferParams = DS3DBUFFER{};
            m_dsBufferParams.dwSize = sizeof(DS3DBUFFER);
            hr = m_pDS3DBuffer->GetAllParameters(&m_dsBufferParams);
        }
        if (SUCCEEDED(hr)) {
            m_dsBufferParams.dwMode = DS3DMODE_NORMAL;
            hr = m_pDS3DBuffer->SetAllParameters(&m_dsBufferParams, DS3D_IMMEDIATE);
        }
        if (FAILED(hr)) {
            ReleaseObjects();
            return hr;
        }
    }
    // GetCaps only confirms that the buffer answers; its result is not kept.
    hr = FillBuffer();
    if (SUCCEEDED(hr)) {
        DSBCAPS caps{};
        caps.dwSize = sizeof(DSBCAPS);
        hr = m_pDSBuffer->GetCaps(&caps);
    }
    if (FAILED(hr)) {
        ReleaseObjects();
    }
    return hr;
}

HRESULT Sound3D::FillBuffer() {
    if (!m_pDSBuffer || !m_pSoundRead) {
        return E_FAIL;
    }
    // The whole sound is staged in memory first, so a failed read leaves the buffer untouched.
    std::vector<BYTE> samples(m_dwBufferBytes);
    // A short read would leave part of the buffer undefined.
    if (FAILED(m_pSoundRead->Reset()) ||
        m_pSoundRead->Read(m_dwBufferBytes, samples.data()) != m_dwBufferBytes) {
        return E_FAIL;
    }
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // Locking from 0 over the full size normally yields a single region. The clamps keep both
    // copies within samples whatever sizes Lock reports: a first region of 1000 bytes over 800
    // samples copies 800, and the second region then copies 0.
    HRESULT hr =
        m_pDSBuffer->Lock(0, m_dwBufferBytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (FAILED(hr)) {
        return hr;
    }
    firstBytes = std::min(firstBytes, m_dwBufferBytes);
    std::memcpy(first, samples.data(), firstBytes);
    if (second) {
        secondBytes = std::min(secondBytes, m_dwBufferBytes - firstBytes);
        std::memcpy(second, samples.data() + firstBytes, secondBytes);
    }
    // Unlock gets the clamped counts, which are the bytes actually written.
    return m_pDSBuffer->Unlock(first, firstBytes, second, secondBytes);
}

// Returns S_OK at once for a buffer that is not lost. Otherwise Restore is tried up to
// kRestoreAttempts times with 10 ms sleeps between: 100 calls and 99 sleeps, about 990 ms at most.
// A restored buffer has lost its contents, so it is refilled from the reader.
HRESULT Sound3D::RestoreBuffer() {
    DWORD status = 0;
    HRESULT hr = m_pDSBuffer->GetStatus(&status);
    if (FAILED(hr)) {
        return hr;
    }
    if (!(status & DSBSTATUS_BUFFERLOST)) {
        return S_OK;
    }
    for (int attempt = 0;; ++attempt) {
        hr = m_pDSBuffer->Restore();
        if (hr != DSERR_BUFFERLOST) {
            break;
        }
        if (attempt + 1 == kRestoreAttempts) {
            return hr;
        }
        Sleep(10);
    }
    if (FAILED(hr)) {
        return hr;
    }
    return FillBuffer();
}

HRESULT Sound3D::Play(bool loop) {
    if (!m_pDSBuffer) {
        return E_FAIL;
    }
    // This has to come before Play, because a lost buffer does not play.
    HRESULT hr = RestoreBuffer();
    if (FAILED(hr)) {
        return hr;
    }
    DWORD status = 0;
    hr = m_pDSBuffer->GetStatus(&status);
    if (FAILED(hr)) {
        return hr;
    }
    // An already playing buffer is only rewound, so the loop flag passed now does not change how
    // it plays.
    if (status & DSBSTATUS_PLAYING) {
        return m_pDSBuffer->SetCurrentPosition(0);
    }
    return m_pDSBuffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

HRESULT Sound3D::Stop() {
    if (!m_pDSBuffer) {
        return E_FAIL;
    }
    const HRESULT hr = m_pDSBuffer->Stop();
    // The buffer is rewound even when Stop failed; Stop's own result is what gets returned.
    m_pDSBuffer->SetCurrentPosition(0);
    return hr;
}

HRESULT Sound3D::SetVolume(LONG volume) {
    if (!m_pDSBuffer) {
        return E_FAIL;
    }
    return m_pDSBuffer->SetVolume(volume);
}

// The record is sent whole, so cone angles and the mode stored earlier are applied again with it.
// With m_bDeferred the values take effect only once the listener commits deferred settings. The
// result of SetAllParameters is dropped.
void Sound3D::Set3DParameters(const D3DVECTOR& position, const D3DVECTOR& velocity,
                              float minDistance, float maxDistance) {
    if (!m_pDS3DBuffer) {
        return;
    }
    m_dsBufferParams.vPosition = position;
    m_dsBufferParams.vVelocity = velocity;
    m_dsBufferParams.flMinDistance = minDistance;
    m_dsBufferParams.flMaxDistance = maxDistance;
    m_pDS3DBuffer->SetAllParameters(&m_dsBufferParams,
                                    m_bDeferred ? DS3D_DEFERRED : DS3D_IMMEDIATE);
}

// Position and velocity come from the record, which holds the last values set or, before any were
// set, those read in Create.
void Sound3D::SetDistances(float minDistance, float maxDistance) {
    Set3DParameters(m_dsBufferParams.vPosition, m_dsBufferParams.vVelocity, minDistance,
                    maxDistance);
}

void Sound3D::SetConeAngles(DWORD inside, DWORD outside) {
    if (!m_pDS3DBuffer) {
        return;
    }
    // Kept in the record too, so that the next Set3DParameters keeps them.
    if (SUCCEEDED(m_pDS3DBuffer->SetConeAngles(inside, outside,
                                               m_bDeferred ? DS3D_DEFERRED : DS3D_IMMEDIATE))) {
        m_dsBufferParams.dwInsideConeAngle = inside;
        m_dsBufferParams.dwOutsideConeAngle = outside;
    }
}

// Does the same steps as ReleaseObjects, with a log line before each.
void Sound3D::Release() {
    WriteLog(g_Log, " Delete m_pSoundRead\n");
    m_pSoundRead.reset();
    WriteLog(g_Log, " Release m_pDS3DBuffer\n");
    ReleaseInterface(m_pDS3DBuffer);
    WriteLog(g_Log, " Release m_pDSBuffer\n");
    ReleaseInterface(m_pDSBuffer);
    m_dwBufferBytes = 0;
}
