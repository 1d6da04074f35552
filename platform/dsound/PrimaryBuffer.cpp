/*
 * Implements the device's single primary buffer, which holds no samples: the format, master volume
 * and listener live in the AudioDevice it shares with the DirectSound object, and this object
 * checks arguments and forwards them. Create returns the device's existing primary buffer with an
 * extra reference when there is one. The destructor clears that slot, so a later Create makes a
 * fresh buffer. Listener setters validate their values, then hand a change to the device through
 * ChangeListener with the immediate or deferred mode. CommitDeferredSettings asks the device to
 * apply the deferred changes.
 */
#include "PrimaryBuffer.h"

#include <cmath>

#include "AlMapping.h"
#include "WaveFormat.h"

namespace dsound {

namespace {

// Flags outside this set are invalid; DSBCAPS_CTRLPAN and DSBCAPS_LOCHARDWARE are recognised here
// but refused as unsupported in Create.
constexpr DWORD kKnownFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME |
                              DSBCAPS_CTRLPAN | DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE |
                              DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS;

bool IsDistanceFactor(float f) {
    return std::isfinite(f) && f >= DS3D_MINDISTANCEFACTOR && f <= DS3D_MAXDISTANCEFACTOR;
}

// NaN fails both comparisons, so it is rejected without a separate finiteness test.
bool IsRolloffFactor(float f) {
    return f >= DS3D_MINROLLOFFFACTOR && f <= DS3D_MAXROLLOFFFACTOR;
}

bool IsDopplerFactor(float f) {
    return f >= DS3D_MINDOPPLERFACTOR && f <= DS3D_MAXDOPPLERFACTOR;
}

// A whole record is accepted only if its dwSize is right and every field would pass the matching
// single setter.
bool IsListenerRecord(const DS3DLISTENER& l) {
    return l.dwSize == sizeof(DS3DLISTENER) && IsFinite(l.vPosition) && IsFinite(l.vVelocity) &&
           IsOrientation(l.vOrientFront, l.vOrientTop) && IsDistanceFactor(l.flDistanceFactor) &&
           IsRolloffFactor(l.flRolloffFactor) && IsDopplerFactor(l.flDopplerFactor);
}

// Shared by the getters: a null destination gives DSERR_INVALIDPARAM and nothing is written.
template <typename T> HRESULT GetValue(T* destination, const T& value) {
    if (!destination) {
        return DSERR_INVALIDPARAM;
    }
    *destination = value;
    return DS_OK;
}

} // namespace

HRESULT PrimaryBuffer::Create(const std::shared_ptr<AudioDevice>& device, DWORD flags,
                              PrimaryBuffer** buffer) {
    if ((flags & ~kKnownFlags) != 0) {
        return DSERR_INVALIDPARAM;
    }
    if (flags & (DSBCAPS_CTRLPAN | DSBCAPS_LOCHARDWARE)) {
        return DSERR_UNSUPPORTED;
    }
    // The existing buffer keeps the flags it was created with, and a second request's flags are
    // only validated, so asking for DSBCAPS_CTRL3D then does not add the listener interface.
    if (PrimaryBuffer* existing = device->Primary()) {
        existing->AddReference();
        *buffer = existing;
        return DS_OK;
    }
    *buffer = new PrimaryBuffer(device, flags);
    // The device records this buffer as its primary until the destructor clears it.
    device->SetPrimary(*buffer);
    return DS_OK;
}

PrimaryBuffer::PrimaryBuffer(std::shared_ptr<AudioDevice> device, DWORD flags)
    : m_device(std::move(device)), m_flags(flags) {}

PrimaryBuffer::~PrimaryBuffer() {
    // m_device keeps the device alive up to this point, so the slot can still be cleared here.
    m_device->SetPrimary(nullptr);
}

HRESULT PrimaryBuffer::QueryInterface(REFIID riid, void** ppvObj) {
    if (!ppvObj) {
        return E_POINTER;
    }
    static constexpr GUID kIUnknown = {
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    // The listener interface is offered only when the buffer was created with DSBCAPS_CTRL3D;
    // every interface handed out adds one reference.
    if (riid == IID_IDirectSoundBuffer || riid == kIUnknown) {
        *ppvObj = static_cast<IDirectSoundBuffer*>(this);
    } else if (riid == IID_IDirectSound3DListener && (m_flags & DSBCAPS_CTRL3D)) {
        *ppvObj = static_cast<IDirectSound3DListener*>(this);
    } else {
        *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    AddReference();
    return S_OK;
}

// ---- IDirectSoundBuffer ---------------------------------------------------------------

HRESULT PrimaryBuffer::GetCaps(LPDSBCAPS pDSBufferCaps) {
    if (!pDSBufferCaps || pDSBufferCaps->dwSize != sizeof(DSBCAPS)) {
        return DSERR_INVALIDPARAM;
    }
    // Example for the size below: 11025 Hz 16-bit stereo is 44100 bytes per second, a tenth is
    // 4410, and rounding down to whole 4-byte blocks gives 4408. Software location is always
    // reported.
    const WAVEFORMATEX& format = m_device->PrimaryFormat();
    pDSBufferCaps->dwFlags = m_flags | DSBCAPS_LOCSOFTWARE;
    // A tenth of a second of output.
    pDSBufferCaps->dwBufferBytes =
        format.nAvgBytesPerSec / 10 / format.nBlockAlign * format.nBlockAlign;
    pDSBufferCaps->dwUnlockTransferRate = 0;
    pDSBufferCaps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetCurrentPosition(LPDWORD, LPDWORD) {
    return DSERR_UNSUPPORTED;
}

HRESULT PrimaryBuffer::GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                                 LPDWORD pdwSizeWritten) {
    if (!pwfxFormat) {
        // With no format buffer the call only reports the size needed; if pdwSizeWritten is also
        // null, the result is DSERR_INVALIDPARAM.
        return GetValue(pdwSizeWritten, DWORD{sizeof(WAVEFORMATEX)});
    }
    if (dwSizeAllocated < sizeof(WAVEFORMATEX)) {
        return DSERR_INVALIDPARAM;
    }
    *pwfxFormat = m_device->PrimaryFormat();
    if (pdwSizeWritten) {
        *pdwSizeWritten = sizeof(WAVEFORMATEX);
    }
    return DS_OK;
}

HRESULT PrimaryBuffer::SetFormat(LPCWAVEFORMATEX pcfxFormat) {
    if (m_device->CooperativeLevel() < DSSCL_PRIORITY) {
        return DSERR_PRIOLEVELNEEDED;
    }
    const HRESULT result = CheckFormat(pcfxFormat);
    if (FAILED(result)) {
        return result;
    }
    WAVEFORMATEX format = *pcfxFormat;
    // Only the base struct is kept, so cbSize is cleared to match.
    format.cbSize = 0;
    m_device->SetPrimaryFormat(format);
    return DS_OK;
}

HRESULT PrimaryBuffer::GetVolume(LPLONG plVolume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    return GetValue(plVolume, m_volume);
}

HRESULT PrimaryBuffer::SetVolume(LONG lVolume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    // Out-of-range values are refused rather than clamped; an accepted value is kept for GetVolume
    // and converted into the device's master gain.
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    m_volume = lVolume;
    m_device->SetMasterGain(VolumeToGain(lVolume));
    return DS_OK;
}

HRESULT PrimaryBuffer::GetPan(LPLONG) {
    return DSERR_CONTROLUNAVAIL;
}
HRESULT PrimaryBuffer::SetPan(LONG) {
    return DSERR_CONTROLUNAVAIL;
}
HRESULT PrimaryBuffer::GetFrequency(LPDWORD) {
    return DSERR_CONTROLUNAVAIL;
}
HRESULT PrimaryBuffer::SetFrequency(DWORD) {
    return DSERR_CONTROLUNAVAIL;
}

HRESULT PrimaryBuffer::GetStatus(LPDWORD pdwStatus) {
    DWORD status = 0;
    // A disconnected device reports the buffer as lost before anything else; playing is always
    // reported with looping because Play accepts only DSBPLAY_LOOPING.
    if (!m_device->Connected()) {
        status = DSBSTATUS_BUFFERLOST;
    } else if (m_playing) {
        status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    }
    return GetValue(pdwStatus, status);
}

HRESULT PrimaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) {
    return DSERR_ALREADYINITIALIZED;
}

HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) {
    // No sample memory is ever exposed, because DirectSound never grants DSSCL_WRITEPRIMARY.
    return DSERR_PRIOLEVELNEEDED;
}

HRESULT PrimaryBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) {
    return DSERR_INVALIDCALL;
}

// The mixer always runs; Play and Stop only record what was asked for.
HRESULT PrimaryBuffer::Play(DWORD, DWORD dwPriority, DWORD dwFlags) {
    // Only priority 0 together with exactly DSBPLAY_LOOPING is accepted.
    if (dwPriority != 0 || dwFlags != DSBPLAY_LOOPING) {
        return DSERR_INVALIDPARAM;
    }
    m_playing = true;
    return DS_OK;
}

HRESULT PrimaryBuffer::Stop() {
    m_playing = false;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimaryBuffer::Restore() {
    // Nothing needs reloading; the call only reports whether the device is connected.
    return m_device->Connected() ? DS_OK : DSERR_BUFFERLOST;
}

// ---- IDirectSound3DListener ------------------------------------------------------------

template <typename Change> HRESULT PrimaryBuffer::ChangeListener(DWORD apply, Change change) {
    // Any other apply mode is refused before the change reaches the device.
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) {
        return DSERR_INVALIDPARAM;
    }
    m_device->ChangeListener(apply, change);
    return DS_OK;
}

HRESULT PrimaryBuffer::GetAllParameters(LPDS3DLISTENER pListener) {
    // The caller must fill in dwSize before the record is overwritten.
    if (!pListener || pListener->dwSize != sizeof(DS3DLISTENER)) {
        return DSERR_INVALIDPARAM;
    }
    *pListener = m_device->Listener();
    return DS_OK;
}

HRESULT PrimaryBuffer::GetDistanceFactor(D3DVALUE* pflDistanceFactor) {
    return GetValue(pflDistanceFactor, m_device->Listener().flDistanceFactor);
}

HRESULT PrimaryBuffer::GetDopplerFactor(D3DVALUE* pflDopplerFactor) {
    return GetValue(pflDopplerFactor, m_device->Listener().flDopplerFactor);
}

HRESULT PrimaryBuffer::GetOrientation(D3DVECTOR* pvOrientFront, D3DVECTOR* pvOrientTop) {
    if (!pvOrientFront || !pvOrientTop) {
        return DSERR_INVALIDPARAM;
    }
    *pvOrientFront = m_device->Listener().vOrientFront;
    *pvOrientTop = m_device->Listener().vOrientTop;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetPosition(D3DVECTOR* pvPosition) {
    return GetValue(pvPosition, m_device->Listener().vPosition);
}

HRESULT PrimaryBuffer::GetRolloffFactor(D3DVALUE* pflRolloffFactor) {
    return GetValue(pflRolloffFactor, m_device->Listener().flRolloffFactor);
}

HRESULT PrimaryBuffer::GetVelocity(D3DVECTOR* pvVelocity) {
    return GetValue(pvVelocity, m_device->Listener().vVelocity);
}

HRESULT PrimaryBuffer::SetAllParameters(LPCDS3DLISTENER pcListener, DWORD dwApply) {
    // The whole record is checked first, so one invalid field leaves the listener untouched.
    if (!pcListener || !IsListenerRecord(*pcListener)) {
        return DSERR_INVALIDPARAM;
    }
    const DS3DLISTENER record = *pcListener;
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l = record; });
}

HRESULT PrimaryBuffer::SetDistanceFactor(D3DVALUE flDistanceFactor, DWORD dwApply) {
    if (!IsDistanceFactor(flDistanceFactor)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l.flDistanceFactor = flDistanceFactor; });
}

HRESULT PrimaryBuffer::SetDopplerFactor(D3DVALUE flDopplerFactor, DWORD dwApply) {
    if (!IsDopplerFactor(flDopplerFactor)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l.flDopplerFactor = flDopplerFactor; });
}

HRESULT PrimaryBuffer::SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront,
                                      D3DVALUE xTop, D3DVALUE yTop, D3DVALUE zTop, DWORD dwApply) {
    const D3DVECTOR front = {xFront, yFront, zFront};
    const D3DVECTOR top = {xTop, yTop, zTop};
    // The two vectors are checked as a pair and stored together.
    if (!IsOrientation(front, top)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) {
        l.vOrientFront = front;
        l.vOrientTop = top;
    });
}

HRESULT PrimaryBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) {
    const D3DVECTOR v = {x, y, z};
    // Non-finite coordinates are refused and nothing is changed.
    if (!IsFinite(v)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l.vPosition = v; });
}

HRESULT PrimaryBuffer::SetRolloffFactor(D3DVALUE flRolloffFactor, DWORD dwApply) {
    if (!IsRolloffFactor(flRolloffFactor)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l.flRolloffFactor = flRolloffFactor; });
}

HRESULT PrimaryBuffer::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) {
    const D3DVECTOR v = {x, y, z};
    if (!IsFinite(v)) {
        return DSERR_INVALIDPARAM;
    }
    return ChangeListener(dwApply, [&](DS3DLISTENER& l) { l.vVelocity = v; });
}

HRESULT PrimaryBuffer::CommitDeferredSettings() {
    // Always returns DS_OK; applying the deferred changes is left to the device.
    m_device->CommitDeferredSettings();
    return DS_OK;
}

} // namespace dsound
