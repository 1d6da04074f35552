/*
 * Owns the process-wide DirectSound object and its 3D listener. InitSound must run first; the
 * listener setters check g_pDSListener and return E_FAIL without it. g_dsListenerParams is the
 * only copy of the listener's parameters. Because UpdateListener sends that record whole,
 * SetListenerDistanceFactor stores its value there as well.
 */
#include "sound/SoundSystem.h"

#include <objbase.h>

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

LPDIRECTSOUND g_pDS = nullptr;
LPDIRECTSOUND3DLISTENER g_pDSListener = nullptr;

namespace {

// Read from the listener once at initialisation and re-applied in full by
// every UpdateListener.
DS3DLISTENER g_dsListenerParams{};

} // namespace

HRESULT InitSound(HWND hWnd) {
    // Only S_OK continues. S_FALSE, which means COM was already initialised on this thread, is
    // turned into E_FAIL.
    HRESULT hr = CoInitialize(nullptr);
    if (hr != S_OK) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    hr = DirectSoundCreate(nullptr, &g_pDS, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    // The priority level is what allows SetFormat to change the primary buffer's format below.
    hr = g_pDS->SetCooperativeLevel(hWnd, DSSCL_PRIORITY);
    if (FAILED(hr)) {
        return hr;
    }

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    hr = g_pDS->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    // The listener holds its own reference, so the primary buffer can be released at the end while
    // the listener stays usable.
    hr = primary->QueryInterface(IID_IDirectSound3DListener,
                                 reinterpret_cast<void**>(&g_pDSListener));
    if (SUCCEEDED(hr)) {
        g_dsListenerParams = DS3DLISTENER{};
        g_dsListenerParams.dwSize = sizeof(DS3DLISTENER);
        hr = g_pDSListener->GetAllParameters(&g_dsListenerParams);
    }
    if (SUCCEEDED(hr)) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.wBitsPerSample = 16;
        // Block align is channels times bytes per sample, 2 × 2 = 4. Bytes per second is 44100 × 4
        // = 176400.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 176400;
        hr = primary->SetFormat(&format);
    }
    // Released on success and on failure alike. hr is the first failure from the listener query
    // onwards.
    primary->Release();
    return hr;
}

// The listener is released before the DirectSound object that made it. CoUninitialize then
// balances InitSound's CoInitialize.
void ReleaseSound() {
    WriteLog(g_Log, " Release g_pDSListener\n");
    if (g_pDSListener) {
        g_pDSListener->Release();
        g_pDSListener = nullptr;
    }
    WriteLog(g_Log, " Release g_pDS\n");
    if (g_pDS) {
        g_pDS->Release();
        g_pDS = nullptr;
    }
    CoUninitialize();
}

HRESULT SetListenerDistanceFactor(float factor) {
    if (!g_pDSListener) {
        return E_FAIL;
    }
    const HRESULT hr = g_pDSListener->SetDistanceFactor(factor, DS3D_IMMEDIATE);
    // UpdateListener re-applies the whole record every frame: without this the
    // calibration would be undone by the first frame.
    if (SUCCEEDED(hr)) {
        g_dsListenerParams.flDistanceFactor = factor;
    }
    return hr;
}

HRESULT UpdateListener(const D3DVECTOR& position, const D3DVECTOR& velocity, const D3DVECTOR& front,
                       const D3DVECTOR& top, float dopplerFactor) {
    if (!g_pDSListener) {
        return E_FAIL;
    }
    g_dsListenerParams.vPosition = position;
    g_dsListenerParams.vVelocity = velocity;
    g_dsListenerParams.vOrientFront = front;
    g_dsListenerParams.vOrientTop = top;
    g_dsListenerParams.flDopplerFactor = dopplerFactor;
    return g_pDSListener->SetAllParameters(&g_dsListenerParams, DS3D_IMMEDIATE);
}
