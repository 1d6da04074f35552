// The DirectSound object and DirectSoundCreate.
#include <dsound.h>

#include <memory>

#include "AudioDevice.h"
#include "PrimaryBuffer.h"
#include "RefCounted.h"
#include "SecondaryBuffer.h"

namespace dsound {

namespace {

// {DEF00000-9C6D-47ED-AAF1-4DDA8F2B5C03}
constexpr GUID kDefaultPlayback = {
    0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
constexpr GUID kIUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Its reference count covers only the interface itself: buffers keep the
// device they play on alive through their own reference to it.
class DirectSound final : public IDirectSound, private RefCounted {
public:
    // The device is opened by DirectSoundCreate before this object exists and is shared with every
    // buffer it creates, which is why Initialize reports already-initialised.
    explicit DirectSound(std::shared_ptr<AudioDevice> device) : m_device(std::move(device)) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
        if (!ppvObj) {
            return E_POINTER;
        }
        // Only IDirectSound and kIUnknown are answered, both with the same pointer, and each
        // success adds a reference the caller must release.
        if (riid != IID_IDirectSound && riid != kIUnknown) {
            *ppvObj = nullptr;
            return E_NOINTERFACE;
        }
        *ppvObj = static_cast<IDirectSound*>(this);
        AddReference();
        return S_OK;
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return DropReference(); }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                              LPUNKNOWN pUnkOuter) override {
        if (pUnkOuter) {
            return DSERR_NOAGGREGATION;
        }
        // Once both pointers are known to be valid, the out pointer is cleared, so every later
        // failure leaves it null.
        if (!pcDSBufferDesc || !ppDSBuffer) {
            return DSERR_INVALIDPARAM;
        }
        *ppDSBuffer = nullptr;
        const DWORD size = pcDSBufferDesc->dwSize;
        // Both description layouts are accepted; the shorter DSBUFFERDESC1 has no guid3DAlgorithm,
        // so for it the algorithm falls back to DS3DALG_DEFAULT.
        if (size != sizeof(DSBUFFERDESC) && size != sizeof(DSBUFFERDESC1)) {
            return DSERR_INVALIDPARAM;
        }
        const GUID algorithm =
            size == sizeof(DSBUFFERDESC) ? pcDSBufferDesc->guid3DAlgorithm : DS3DALG_DEFAULT;
        if (pcDSBufferDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer takes its size and format from the device, so a description that
            // sets either one, or a non-default algorithm, is refused.
            if (pcDSBufferDesc->dwBufferBytes != 0 || pcDSBufferDesc->lpwfxFormat ||
                algorithm != DS3DALG_DEFAULT) {
                return DSERR_INVALIDPARAM;
            }
            PrimaryBuffer* primary = nullptr;
            // Create may hand back the device's existing primary buffer with one more reference
            // rather than a new object.
            const HRESULT result =
                PrimaryBuffer::Create(m_device, pcDSBufferDesc->dwFlags, &primary);
            if (SUCCEEDED(result)) {
                *ppDSBuffer = primary;
            }
            return result;
        }
        // The description is rewritten into the short layout with the algorithm passed beside it,
        // so SecondaryBuffer::Create only ever sees one layout.
        DSBUFFERDESC1 desc{};
        desc.dwSize = sizeof(DSBUFFERDESC1);
        desc.dwFlags = pcDSBufferDesc->dwFlags;
        desc.dwBufferBytes = pcDSBufferDesc->dwBufferBytes;
        desc.lpwfxFormat = pcDSBufferDesc->lpwfxFormat;
        SecondaryBuffer* secondary = nullptr;
        const HRESULT result = SecondaryBuffer::Create(m_device, desc, algorithm, &secondary);
        if (SUCCEEDED(result)) {
            *ppDSBuffer = secondary;
        }
        return result;
    }

    HRESULT GetCaps(LPDSCAPS pDSCaps) override {
        // dwSize must already equal sizeof(DSCAPS); the struct is then zeroed, so every capability
        // not set below reads as zero.
        if (!pDSCaps || pDSCaps->dwSize != sizeof(DSCAPS)) {
            return DSERR_INVALIDPARAM;
        }
        *pDSCaps = DSCAPS{};
        pDSCaps->dwSize = sizeof(DSCAPS);
        pDSCaps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT |
                           DSCAPS_PRIMARY16BIT | DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO |
                           DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
        pDSCaps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        pDSCaps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        pDSCaps->dwPrimaryBuffers = 1;
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPDIRECTSOUNDBUFFER*) override {
        return DSERR_UNSUPPORTED;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) override {
        // This relies on the levels being numbered in order from DSSCL_NORMAL to
        // DSSCL_WRITEPRIMARY, so zero or any larger value fails.
        if (!hwnd || dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY) {
            return DSERR_INVALIDPARAM;
        }
        // Write-primary is never granted, which is why PrimaryBuffer::Lock always answers
        // DSERR_PRIOLEVELNEEDED.
        if (dwLevel == DSSCL_WRITEPRIMARY) {
            return DSERR_UNSUPPORTED;
        }
        m_device->SetCooperativeLevel(dwLevel);
        return DS_OK;
    }

    HRESULT Compact() override {
        // Nothing is compacted; the call only reports whether the stored level is priority or
        // higher.
        return m_device->CooperativeLevel() >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED;
    }

    HRESULT GetSpeakerConfig(LPDWORD pdwSpeakerConfig) override {
        if (!pdwSpeakerConfig) {
            return DSERR_INVALIDPARAM;
        }
        *pdwSpeakerConfig = m_speakerConfig;
        return DS_OK;
    }

    HRESULT SetSpeakerConfig(DWORD dwSpeakerConfig) override {
        // Any value is accepted and kept on this object for GetSpeakerConfig; nothing here passes
        // it to the device.
        m_speakerConfig = dwSpeakerConfig;
        return DS_OK;
    }

    HRESULT Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

private:
    std::shared_ptr<AudioDevice> m_device;
    DWORD m_speakerConfig = DSSPEAKER_STEREO;
};

} // namespace

} // namespace dsound

HRESULT WINAPI DirectSoundCreate(LPCGUID pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter) {
    if (!ppDS) {
        return DSERR_INVALIDPARAM;
    }
    *ppDS = nullptr;
    if (pUnkOuter) {
        return DSERR_NOAGGREGATION;
    }
    // A null GUID, DS3DALG_DEFAULT and kDefaultPlayback all select the one default device; any
    // other GUID gets DSERR_NODRIVER.
    if (pcGuidDevice && *pcGuidDevice != DS3DALG_DEFAULT &&
        *pcGuidDevice != dsound::kDefaultPlayback) {
        return DSERR_NODRIVER;
    }
    std::shared_ptr<dsound::AudioDevice> device;
    // On failure Open's result is returned unchanged and *ppDS stays null.
    const HRESULT result = dsound::AudioDevice::Open(&device);
    if (FAILED(result)) {
        return result;
    }
    *ppDS = new dsound::DirectSound(std::move(device));
    return DS_OK;
}
