/*
 * Creates a temporary DirectDraw 7 object on the default display driver, asks it for video-memory
 * totals and releases it before checking the result. Outputs are written only on success, and
 * either pointer may be null.
 */
#include "Engine/D3DApplication/VideoMemory.h"

#include <ddraw.h>

bool QueryVideoMemory(DWORD* pTotalBytes, DWORD* pFreeBytes) {
    IDirectDraw7* pDD = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&pDD), IID_IDirectDraw7,
                                  nullptr)) ||
        pDD == nullptr) {
        return false;
    }
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0;
    DWORD free = 0;
    const HRESULT hr = pDD->GetAvailableVidMem(&caps, &total, &free);
    pDD->Release();
    if (FAILED(hr)) {
        return false;
    }
    if (pTotalBytes != nullptr) {
        *pTotalBytes = total;
    }
    if (pFreeBytes != nullptr) {
        *pFreeBytes = free;
    }
    return true;
}
