/*
 * Implements a secondary DirectSound buffer on OpenAL. The PCM bytes live in m_data, and each
 * Unlock sends the whole array to one OpenAL buffer attached to one source. Create checks the
 * flags, the format and the 3D algorithm before it makes any OpenAL objects. 3D buffers register
 * with the device, while plain ones are pinned at the listener with no rolloff. While playing, the
 * position lives in the source; while stopped, it lives in m_startFrame. The 3D setters always
 * write m_3dSet, and m_3dInEffect as well when the change is immediate.
 */
#include "SecondaryBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AlMapping.h"
#include "WaveFormat.h"

namespace dsound {

namespace {

// Create rejects any flag outside this set with DSERR_INVALIDPARAM before it tests
// kUnsupportedFlags. A flag that is known but not provided therefore gives DSERR_UNSUPPORTED
// instead.
constexpr DWORD kKnownFlags =
    DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D |
    DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY |
    DSBCAPS_CTRLFX | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 |
    DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER;

// Pan, position notifications, effects and hardware mixing are not provided.
constexpr DWORD kUnsupportedFlags =
    DSBCAPS_CTRLPAN | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX | DSBCAPS_LOCHARDWARE;

// How far the write cursor runs ahead of the play cursor, in milliseconds.
constexpr DWORD kWriteLeadMs = 15;

// Rejects NaN, infinities and negatives, but zero passes; Render3D later raises a zero minimum
// distance to 1e-6.
bool IsDistance(float d) {
    return std::isfinite(d) && d >= 0.0f;
}

bool IsConeVolume(LONG volume) {
    return volume >= DSBVOLUME_MIN && volume <= DSBVOLUME_MAX;
}

// DWORD angles cannot be negative, so only the order and the upper bound need checking: 90/180
// passes, while 180/90 fails.
bool AreConeAngles(DWORD inside, DWORD outside) {
    return inside <= outside && outside <= DS3D_MAXCONEANGLE;
}

// Applies the same rules as the single-field setters, plus the dwSize check that SetAllParameters
// relies on; any mode value above DS3DMODE_DISABLE fails.
bool Is3DRecord(const DS3DBUFFER& p) {
    return p.dwSize == sizeof(DS3DBUFFER) && IsFinite(p.vPosition) && IsFinite(p.vVelocity) &&
           IsFinite(p.vConeOrientation) &&
           AreConeAngles(p.dwInsideConeAngle, p.dwOutsideConeAngle) &&
           IsConeVolume(p.lConeOutsideVolume) && IsDistance(p.flMinDistance) &&
           IsDistance(p.flMaxDistance) && p.dwMode <= DS3DMODE_DISABLE;
}

// Exactly one of the two values is accepted; any other value, including the two combined, fails.
bool IsApply(DWORD apply) {
    return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED;
}

} // namespace

// The order of the checks decides which error a caller sees. Bad flags or size come first, then
// CheckFormat's own result, then the 3D rules, then the algorithm, and DSERR_UNSUPPORTED comes
// only after all of these pass.
HRESULT SecondaryBuffer::Create(const std::shared_ptr<AudioDevice>& device,
                                const DSBUFFERDESC1& desc, const GUID& algorithm,
                                SecondaryBuffer** buffer) {
    const DWORD flags = desc.dwFlags;
    // Asking for both LOCHARDWARE and LOCSOFTWARE is a contradiction, and the size must lie within
    // DSBSIZE_MIN..DSBSIZE_MAX inclusive.
    if ((flags & ~kKnownFlags) != 0 ||
        (flags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE)) ==
            (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE) ||
        desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX) {
        return DSERR_INVALIDPARAM;
    }
    const HRESULT formatResult = CheckFormat(desc.lpwfxFormat);
    if (FAILED(formatResult)) {
        return formatResult;
    }
    const bool is3D = (flags & DSBCAPS_CTRL3D) != 0;
    // A 3D buffer must be mono. CTRL3D with CTRLPAN is caught here as invalid, before the pan flag
    // could reach the unsupported check.
    if (is3D && (desc.lpwfxFormat->nChannels != 1 || (flags & DSBCAPS_CTRLPAN))) {
        return DSERR_INVALIDPARAM;
    }
    HRESULT result = DS_OK;
    // Only a 3D buffer may name an algorithm other than the default.
    if (algorithm != DS3DALG_DEFAULT) {
        if (!is3D) {
            return DSERR_INVALIDPARAM;
        }
        // An HRTF request still creates the buffer, but the success code DS_NO_VIRTUALIZATION is
        // carried through to the return.
        if (algorithm == DS3DALG_HRTF_FULL || algorithm == DS3DALG_HRTF_LIGHT) {
            result = DS_NO_VIRTUALIZATION;
        } else if (algorithm != DS3DALG_NO_VIRTUALIZATION) {
            return DSERR_INVALIDPARAM;
        }
    }
    if (flags & kUnsupportedFlags) {
        return DSERR_UNSUPPORTED;
    }

    // The unique_ptr owns the object until release, so each early return below deletes it, and the
    // destructor frees only the OpenAL names that are nonzero.
    std::unique_ptr<SecondaryBuffer> created(new SecondaryBuffer(device, desc));
    device->MakeCurrent();
    // Clears any stale error, so the checks below see only the errors from these calls.
    alGetError();
    alGenSources(1, &created->m_source);
    if (alGetError() != AL_NO_ERROR) {
        // Zeroing the name stops the destructor from deleting a source that was never made.
        created->m_source = 0;
        return DSERR_OUTOFMEMORY;
    }
    alGenBuffers(1, &created->m_alBuffer);
    if (alGetError() != AL_NO_ERROR) {
        created->m_alBuffer = 0;
        return DSERR_OUTOFMEMORY;
    }
    // The constructor has already filled m_data with silence, so this makes the OpenAL buffer
    // silent and attaches it to the source.
    created->Upload();
    if (alGetError() != AL_NO_ERROR) {
        return DSERR_OUTOFMEMORY;
    }
    if (is3D) {
        // The device keeps this pointer so it can call Render3D whenever the listener changes; the
        // destructor takes it back out.
        device->Register(created.get());
    } else {
        // A plain buffer plays at the listener, unattenuated.
        alSourcei(created->m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(created->m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        // With zero rolloff, distance never attenuates the sound, which together with the relative
        // zero position keeps the level constant.
        alSourcef(created->m_source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // Applies the initial gain from m_volume and, for a 3D buffer, the default 3D parameters.
    created->Render3D();
    *buffer = created.release();
    // DS_OK, or DS_NO_VIRTUALIZATION for an HRTF request.
    return result;
}

SecondaryBuffer::SecondaryBuffer(std::shared_ptr<AudioDevice> device, const DSBUFFERDESC1& desc)
    : m_device(std::move(device)), m_flags(desc.dwFlags), m_format(*desc.lpwfxFormat) {
    // Only the fixed WAVEFORMATEX is copied and none of the extra bytes, so cbSize is zeroed to
    // keep the stored record self-consistent.
    m_format.cbSize = 0;
    // Filling with SilenceByte means that any part never written by Lock plays as silence in this
    // format.
    m_data.assign(desc.dwBufferBytes, SilenceByte(m_format));
    DS3DBUFFER& p = m_3dSet;
    p.dwSize = sizeof(DS3DBUFFER);
    p.dwInsideConeAngle = DS3D_DEFAULTCONEANGLE;
    p.dwOutsideConeAngle = DS3D_DEFAULTCONEANGLE;
    p.vConeOrientation = {0.0f, 0.0f, 1.0f};
    p.lConeOutsideVolume = DS3D_DEFAULTCONEOUTSIDEVOLUME;
    p.flMinDistance = DS3D_DEFAULTMINDISTANCE;
    p.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
    p.dwMode = DS3DMODE_NORMAL;
    // The set and in-effect records start equal, with position and velocity left at zero by
    // value-initialisation, so nothing is deferred.
    m_3dInEffect = p;
}

// Unregistering first keeps the device from calling Render3D on an object being destroyed. The
// source is deleted before the buffer it holds, because OpenAL will not delete a buffer still
// attached to a source.
SecondaryBuffer::~SecondaryBuffer() {
    if (Is3D()) {
        m_device->Unregister(this);
    }
    m_device->MakeCurrent();
    if (m_source) {
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
    }
    if (m_alBuffer) {
        alDeleteBuffers(1, &m_alBuffer);
    }
}

// IUnknown and IDirectSoundBuffer yield the same pointer. The 3D interface is handed out only for
// CTRL3D buffers, and each success adds one reference.
HRESULT SecondaryBuffer::QueryInterface(REFIID riid, void** ppvObj) {
    if (!ppvObj) {
        return E_POINTER;
    }
    static constexpr GUID kIUnknown = {
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    if (riid == IID_IDirectSoundBuffer || riid == kIUnknown) {
        *ppvObj = static_cast<IDirectSoundBuffer*>(this);
    } else if (riid == IID_IDirectSound3DBuffer && Is3D()) {
        *ppvObj = static_cast<IDirectSound3DBuffer*>(this);
    } else {
        *ppvObj = nullptr;
        // The out pointer is nulled on failure, as COM requires.
        return E_NOINTERFACE;
    }
    AddReference();
    return S_OK;
}

// ---- playback --------------------------------------------------------------------

ALint SecondaryBuffer::FrameCount() const {
    // Integer division drops a trailing partial frame: 1001 bytes with nBlockAlign 4 gives 250
    // frames.
    return static_cast<ALint>(m_data.size() / m_format.nBlockAlign);
}

// If the query fails, state stays AL_STOPPED; paused and initial sources also count as not
// playing.
bool SecondaryBuffer::IsPlaying() {
    m_device->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Upload refills the buffer in place of the old data while keeping the playing state: it records
// the sample offset, detaches the buffer, refills it, reattaches it, then seeks back and plays.
void SecondaryBuffer::Upload() {
    m_device->MakeCurrent();
    const bool playing = IsPlaying();
    ALint frame = 0;
    if (playing) {
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &frame);
    }
    // A buffer cannot be refilled while a source holds it.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    // Sizing through FrameCount hands alBufferData a whole number of frames, e.g. 1000 of 1001
    // bytes.
    const ALsizei bytes = FrameCount() * m_format.nBlockAlign;
    alBufferData(m_alBuffer, AlFormat(m_format), m_data.data(), bytes,
                 static_cast<ALsizei>(m_format.nSamplesPerSec));
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_alBuffer));
    if (playing) {
        alSourcei(m_source, AL_SAMPLE_OFFSET, frame);
        alSourcePlay(m_source);
    }
}

// dwReserved1 is ignored. A nonzero priority is allowed only on LOCDEFER buffers, and LOOPING is
// the only flag accepted.
HRESULT SecondaryBuffer::Play(DWORD, DWORD dwPriority, DWORD dwFlags) {
    if ((dwFlags & ~DWORD{DSBPLAY_LOOPING}) != 0 ||
        (dwPriority != 0 && !(m_flags & DSBCAPS_LOCDEFER))) {
        return DSERR_INVALIDPARAM;
    }
    // A cooperative level of zero means none has been set yet.
    if (m_device->CooperativeLevel() == 0) {
        return DSERR_PRIOLEVELNEEDED;
    }
    if (Lost()) {
        return DSERR_BUFFERLOST;
    }
    m_device->MakeCurrent();
    alSourcei(m_source, AL_LOOPING, (dwFlags & DSBPLAY_LOOPING) ? AL_TRUE : AL_FALSE);
    // Playing again only changes the looping flag, as in DirectSound; OpenAL
    // would restart the sound.
    if (!IsPlaying()) {
        // Starts from the frame saved by Stop or SetCurrentPosition, then resets it to 0, so after
        // the sound runs out by itself the next Play starts from the beginning.
        alSourcei(m_source, AL_SAMPLE_OFFSET, m_startFrame);
        alSourcePlay(m_source);
        m_startFrame = 0;
    }
    return DS_OK;
}

// Saves the frame so the next Play resumes there. Stopping a stopped buffer keeps whatever
// m_startFrame already holds.
HRESULT SecondaryBuffer::Stop() {
    m_device->MakeCurrent();
    if (IsPlaying()) {
        ALint frame = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &frame);
        m_startFrame = frame;
        alSourceStop(m_source);
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD dwNewPosition) {
    if (dwNewPosition >= m_data.size()) {
        return DSERR_INVALIDPARAM;
    }
    // The byte offset is rounded down to a frame: 1003 with nBlockAlign 4 gives frame 250, byte
    // 1000.
    const ALint frame = static_cast<ALint>(dwNewPosition / m_format.nBlockAlign);
    if (IsPlaying()) {
        alSourcei(m_source, AL_SAMPLE_OFFSET, frame);
    } else {
        m_startFrame = frame;
    }
    return DS_OK;
}

// While stopped, both cursors sit at m_startFrame in bytes; while playing, the write cursor leads
// by kWriteLeadMs, wrapping at the buffer size.
HRESULT SecondaryBuffer::GetCurrentPosition(LPDWORD pdwCurrentPlayCursor,
                                            LPDWORD pdwCurrentWriteCursor) {
    if (!pdwCurrentPlayCursor && !pdwCurrentWriteCursor) {
        return DSERR_INVALIDPARAM;
    }
    const DWORD size = static_cast<DWORD>(m_data.size());
    DWORD play = static_cast<DWORD>(m_startFrame) * m_format.nBlockAlign;
    DWORD write = play;
    if (IsPlaying()) {
        ALint frame = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &frame);
        play = static_cast<DWORD>(frame) * m_format.nBlockAlign;
        // The lead is truncated to whole frames before it is turned into bytes. At 44100 Hz with
        // block 4, that is 661 frames or 2644 bytes, so play 10000 in a 12000-byte buffer gives
        // write 644.
        const DWORD lead = m_format.nSamplesPerSec * kWriteLeadMs / 1000 * m_format.nBlockAlign;
        write = (play + lead) % size;
    }
    if (pdwCurrentPlayCursor) {
        *pdwCurrentPlayCursor = play;
    }
    if (pdwCurrentWriteCursor) {
        *pdwCurrentWriteCursor = write;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(LPDWORD pdwStatus) {
    if (!pdwStatus) {
        return DSERR_INVALIDPARAM;
    }
    DWORD status = 0;
    // A lost buffer reports only BUFFERLOST, never the playing bits, even if the source is still
    // running.
    if (Lost()) {
        status |= DSBSTATUS_BUFFERLOST;
    } else if (IsPlaying()) {
        status |= DSBSTATUS_PLAYING;
        ALint looping = AL_FALSE;
        alGetSourcei(m_source, AL_LOOPING, &looping);
        if (looping) {
            status |= DSBSTATUS_LOOPING;
        }
        // LOCSOFTWARE is reported only for LOCDEFER buffers, and only while they play.
        if (m_flags & DSBCAPS_LOCDEFER) {
            status |= DSBSTATUS_LOCSOFTWARE;
        }
    }
    *pdwStatus = status;
    return DS_OK;
}

HRESULT SecondaryBuffer::Restore() {
    // The data never leaves m_data, so nothing needs restoring; the call succeeds once the device
    // is connected again.
    return Lost() ? DSERR_BUFFERLOST : DS_OK;
}

// ---- data -------------------------------------------------------------------------

HRESULT SecondaryBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1,
                              LPDWORD pdwAudioBytes1, LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2,
                              DWORD dwFlags) {
    const DWORD size = static_cast<DWORD>(m_data.size());
    if (!ppvAudioPtr1 || !pdwAudioBytes1) {
        return DSERR_INVALIDPARAM;
    }
    // The write cursor replaces dwOffset, and ENTIREBUFFER below replaces dwBytes; the range check
    // runs on the replaced values.
    if (dwFlags & DSBLOCK_FROMWRITECURSOR) {
        GetCurrentPosition(nullptr, &dwOffset);
    }
    if (dwFlags & DSBLOCK_ENTIREBUFFER) {
        dwBytes = size;
    }
    if (dwOffset >= size || dwBytes == 0 || dwBytes > size) {
        return DSERR_INVALIDPARAM;
    }
    if (Lost()) {
        return DSERR_BUFFERLOST;
    }
    // The first part runs at most to the buffer's end, and the rest wraps to the start. With size
    // 1000, offset 800 and 300 bytes, the parts are 200 at 800 and 100 at 0; without ppvAudioPtr2,
    // only the 200 are given.
    LockedRegion region{m_data.data() + dwOffset, std::min(dwBytes, size - dwOffset), nullptr, 0};
    if (region.firstBytes < dwBytes && ppvAudioPtr2) {
        region.second = m_data.data();
        region.secondBytes = dwBytes - region.firstBytes;
    }
    // Kept so that Unlock can match it; several locks may be outstanding at once.
    m_locks.push_back(region);
    *ppvAudioPtr1 = region.first;
    *pdwAudioBytes1 = region.firstBytes;
    if (ppvAudioPtr2) {
        *ppvAudioPtr2 = region.second;
    }
    if (pdwAudioBytes2) {
        *pdwAudioBytes2 = region.secondBytes;
    }
    return DS_OK;
}

// Matches the first recorded lock with the same pointers and byte counts no larger than those
// locked; a null second pointer matches any second part. Each match re-uploads the whole buffer.
HRESULT SecondaryBuffer::Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                                DWORD dwAudioBytes2) {
    const auto it = std::find_if(m_locks.begin(), m_locks.end(), [&](const LockedRegion& r) {
        return r.first == pvAudioPtr1 && dwAudioBytes1 <= r.firstBytes &&
               (pvAudioPtr2 == nullptr ||
                (r.second == pvAudioPtr2 && dwAudioBytes2 <= r.secondBytes));
    });
    if (it == m_locks.end()) {
        return DSERR_INVALIDPARAM;
    }
    m_locks.erase(it);
    Upload();
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                                   LPDWORD pdwSizeWritten) {
    // A null format pointer is a size query: the answer is always sizeof(WAVEFORMATEX), since
    // cbSize is kept at 0.
    if (!pwfxFormat) {
        if (!pdwSizeWritten) {
            return DSERR_INVALIDPARAM;
        }
        *pdwSizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (dwSizeAllocated < sizeof(WAVEFORMATEX)) {
        return DSERR_INVALIDPARAM;
    }
    *pwfxFormat = m_format;
    if (pdwSizeWritten) {
        *pdwSizeWritten = sizeof(WAVEFORMATEX);
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(LPCWAVEFORMATEX) {
    // The format is fixed when the buffer is created.
    return DSERR_INVALIDCALL;
}

HRESULT SecondaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) {
    return DSERR_ALREADYINITIALIZED;
}

HRESULT SecondaryBuffer::GetCaps(LPDSBCAPS pDSBufferCaps) {
    if (!pDSBufferCaps || pDSBufferCaps->dwSize != sizeof(DSBCAPS)) {
        return DSERR_INVALIDPARAM;
    }
    // Mixing is always in software, so LOCSOFTWARE is reported and the deferred-placement flag is
    // cleared.
    pDSBufferCaps->dwFlags = (m_flags & ~DWORD{DSBCAPS_LOCDEFER}) | DSBCAPS_LOCSOFTWARE;
    pDSBufferCaps->dwBufferBytes = static_cast<DWORD>(m_data.size());
    pDSBufferCaps->dwUnlockTransferRate = 0;
    pDSBufferCaps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

// ---- volume and frequency ------------------------------------------------------------

HRESULT SecondaryBuffer::SetVolume(LONG lVolume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    m_volume = lVolume;
    // The gain is applied through Render3D, so for 3D buffers a muted-at-max-distance state is
    // worked out again along with it.
    Render3D();
    return DS_OK;
}

HRESULT SecondaryBuffer::GetVolume(LPLONG plVolume) {
    if (!(m_flags & DSBCAPS_CTRLVOLUME)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (!plVolume) {
        return DSERR_INVALIDPARAM;
    }
    *plVolume = m_volume;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG) {
    return DSERR_CONTROLUNAVAIL;
}

HRESULT SecondaryBuffer::GetPan(LPLONG) {
    return DSERR_CONTROLUNAVAIL;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD dwFrequency) {
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (dwFrequency != DSBFREQUENCY_ORIGINAL &&
        (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX)) {
        return DSERR_INVALIDPARAM;
    }
    // The raw value is stored, including DSBFREQUENCY_ORIGINAL, which GetFrequency maps back to
    // the native rate.
    m_frequency = dwFrequency;
    const DWORD rate = dwFrequency == DSBFREQUENCY_ORIGINAL ? m_format.nSamplesPerSec : dwFrequency;
    m_device->MakeCurrent();
    // The pitch is the ratio to the native rate: a 22050 Hz buffer set to 44100 plays at 2.0, and
    // ORIGINAL gives 1.0.
    alSourcef(m_source, AL_PITCH,
              static_cast<float>(rate) / static_cast<float>(m_format.nSamplesPerSec));
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFrequency(LPDWORD pdwFrequency) {
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) {
        return DSERR_CONTROLUNAVAIL;
    }
    if (!pdwFrequency) {
        return DSERR_INVALIDPARAM;
    }
    *pdwFrequency = m_frequency == DSBFREQUENCY_ORIGINAL ? m_format.nSamplesPerSec : m_frequency;
    return DS_OK;
}

// ---- 3D ------------------------------------------------------------------------------

void SecondaryBuffer::Render3D() {
    m_device->MakeCurrent();
    float gain = VolumeToGain(m_volume);
    if (!Is3D()) {
        alSourcef(m_source, AL_GAIN, gain);
        return;
    }
    const DS3DLISTENER& listener = m_device->ListenerInEffect();
    const DS3DBUFFER& p = m_3dInEffect;
    // The distance factor scales positions, velocities and distances into OpenAL units; the cone
    // orientation is a direction and stays unscaled.
    const float scale = listener.flDistanceFactor;
    // With 3D disabled, the sound plays at the listener with no distance attenuation and no cone
    // effect.
    if (p.dwMode == DS3DMODE_DISABLE) {
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(m_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(m_source, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(m_source, AL_CONE_OUTER_ANGLE, 360.0f);
        alSourcef(m_source, AL_GAIN, gain);
        return;
    }
    const bool headRelative = p.dwMode == DS3DMODE_HEADRELATIVE;
    const AlVector position = ToAl(p.vPosition, scale);
    const AlVector velocity = ToAl(p.vVelocity, scale);
    const AlVector direction = ToAl(p.vConeOrientation);
    // OpenAL's clamped model needs a positive reference distance, and treats a
    // maximum below it as no attenuation at all; DirectSound holds the level
    // at the minimum distance's there.
    const float minDistance = std::max(p.flMinDistance * scale, 1e-6f);
    const float maxDistance = std::max(p.flMaxDistance * scale, minDistance);
    alSourcei(m_source, AL_SOURCE_RELATIVE, headRelative ? AL_TRUE : AL_FALSE);
    alSource3f(m_source, AL_POSITION, position.x, position.y, position.z);
    alSource3f(m_source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    alSource3f(m_source, AL_DIRECTION, direction.x, direction.y, direction.z);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(m_source, AL_MAX_DISTANCE, maxDistance);
    // The listener's rolloff factor is copied into each source, so a change to it reaches a buffer
    // only when Render3D runs again.
    alSourcef(m_source, AL_ROLLOFF_FACTOR, listener.flRolloffFactor);
    alSourcef(m_source, AL_CONE_INNER_ANGLE, static_cast<float>(p.dwInsideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_ANGLE, static_cast<float>(p.dwOutsideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_GAIN, VolumeToGain(p.lConeOutsideVolume));
    // The distance is compared in unscaled DirectSound units. Head-relative positions are already
    // measured from the listener, so with max 100 a source at (0,0,150) and the listener at the
    // origin gives gain 0.
    if (m_flags & DSBCAPS_MUTE3DATMAXDISTANCE) {
        const D3DVECTOR offset =
            headRelative ? p.vPosition : Difference(p.vPosition, listener.vPosition);
        if (Length(offset) > p.flMaxDistance) {
            gain = 0.0f;
        }
    }
    alSourcef(m_source, AL_GAIN, gain);
}

// Copies only when something was deferred, and does not call Render3D, so the caller must render
// afterwards for the values to be heard.
void SecondaryBuffer::CommitDeferred() {
    if (m_3dDeferred) {
        m_3dInEffect = m_3dSet;
        m_3dDeferred = false;
    }
}

// An invalid apply value is rejected before anything changes. An immediate change applies only
// this one field to m_3dInEffect, so other deferred changes stay pending.
template <typename Change> HRESULT SecondaryBuffer::Change3D(DWORD apply, Change change) {
    if (!IsApply(apply)) {
        return DSERR_INVALIDPARAM;
    }
    change(m_3dSet);
    if (apply == DS3D_IMMEDIATE) {
        change(m_3dInEffect);
        Render3D();
    } else {
        m_3dDeferred = true;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::GetAllParameters(LPDS3DBUFFER pDs3dBuffer) {
    // The caller must set dwSize before the call; the record returned holds the latest values set.
    if (!pDs3dBuffer || pDs3dBuffer->dwSize != sizeof(DS3DBUFFER)) {
        return DSERR_INVALIDPARAM;
    }
    *pDs3dBuffer = m_3dSet;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetConeAngles(LPDWORD pdwInsideConeAngle, LPDWORD pdwOutsideConeAngle) {
    if (!pdwInsideConeAngle && !pdwOutsideConeAngle) {
        return DSERR_INVALIDPARAM;
    }
    if (pdwInsideConeAngle) {
        *pdwInsideConeAngle = m_3dSet.dwInsideConeAngle;
    }
    if (pdwOutsideConeAngle) {
        *pdwOutsideConeAngle = m_3dSet.dwOutsideConeAngle;
    }
    return DS_OK;
}

namespace {
// A null destination fails without writing anything.
template <typename T> HRESULT GetValue(T* destination, const T& value) {
    if (!destination) {
        return DSERR_INVALIDPARAM;
    }
    *destination = value;
    return DS_OK;
}
} // namespace

HRESULT SecondaryBuffer::GetConeOrientation(D3DVECTOR* pvOrientation) {
    return GetValue(pvOrientation, m_3dSet.vConeOrientation);
}

HRESULT SecondaryBuffer::GetConeOutsideVolume(LPLONG plConeOutsideVolume) {
    return GetValue(plConeOutsideVolume, m_3dSet.lConeOutsideVolume);
}

HRESULT SecondaryBuffer::GetMaxDistance(D3DVALUE* pflMaxDistance) {
    return GetValue(pflMaxDistance, m_3dSet.flMaxDistance);
}

HRESULT SecondaryBuffer::GetMinDistance(D3DVALUE* pflMinDistance) {
    return GetValue(pflMinDistance, m_3dSet.flMinDistance);
}

HRESULT SecondaryBuffer::GetMode(LPDWORD pdwMode) {
    return GetValue(pdwMode, m_3dSet.dwMode);
}

HRESULT SecondaryBuffer::GetPosition(D3DVECTOR* pvPosition) {
    return GetValue(pvPosition, m_3dSet.vPosition);
}

HRESULT SecondaryBuffer::GetVelocity(D3DVECTOR* pvVelocity) {
    return GetValue(pvVelocity, m_3dSet.vVelocity);
}

HRESULT SecondaryBuffer::SetAllParameters(LPCDS3DBUFFER pcDs3dBuffer, DWORD dwApply) {
    if (!pcDs3dBuffer || !Is3DRecord(*pcDs3dBuffer)) {
        return DSERR_INVALIDPARAM;
    }
    // A local copy is made so the lambda applies the same values to both records.
    const DS3DBUFFER record = *pcDs3dBuffer;
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p = record; });
}

HRESULT SecondaryBuffer::SetConeAngles(DWORD dwInsideConeAngle, DWORD dwOutsideConeAngle,
                                       DWORD dwApply) {
    if (!AreConeAngles(dwInsideConeAngle, dwOutsideConeAngle)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) {
        p.dwInsideConeAngle = dwInsideConeAngle;
        p.dwOutsideConeAngle = dwOutsideConeAngle;
    });
}

HRESULT SecondaryBuffer::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) {
    const D3DVECTOR v = {x, y, z};
    if (!IsFinite(v)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.vConeOrientation = v; });
}

HRESULT SecondaryBuffer::SetConeOutsideVolume(LONG lConeOutsideVolume, DWORD dwApply) {
    if (!IsConeVolume(lConeOutsideVolume)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.lConeOutsideVolume = lConeOutsideVolume; });
}

HRESULT SecondaryBuffer::SetMaxDistance(D3DVALUE flMaxDistance, DWORD dwApply) {
    if (!IsDistance(flMaxDistance)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.flMaxDistance = flMaxDistance; });
}

HRESULT SecondaryBuffer::SetMinDistance(D3DVALUE flMinDistance, DWORD dwApply) {
    if (!IsDistance(flMinDistance)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.flMinDistance = flMinDistance; });
}

HRESULT SecondaryBuffer::SetMode(DWORD dwMode, DWORD dwApply) {
    if (dwMode > DS3DMODE_DISABLE) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.dwMode = dwMode; });
}

HRESULT SecondaryBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) {
    const D3DVECTOR v = {x, y, z};
    if (!IsFinite(v)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.vPosition = v; });
}

HRESULT SecondaryBuffer::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply) {
    const D3DVECTOR v = {x, y, z};
    if (!IsFinite(v)) {
        return DSERR_INVALIDPARAM;
    }
    return Change3D(dwApply, [&](DS3DBUFFER& p) { p.vVelocity = v; });
}

} // namespace dsound
