// DirectDraw 7: only what is needed to ask for the total video memory.
#pragma once

#include "unknwn.h"

#define DD_OK S_OK
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDSCAPS_VIDEOMEMORY 0x00004000L
#define DDSCAPS_LOCALVIDMEM 0x10000000L
#define DDSCAPS_TEXTURE 0x00001000L

typedef struct _DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
} DDSCAPS2, *LPDDSCAPS2;

VELMORA_DEFINE_GUID(IID_IDirectDraw7, 0x15e65ec0, 0x3b9c, 0x11d2, 0xb9, 0x2f, 0x00, 0x60, 0x97,
                    0x97, 0xea, 0x5b);

struct IDirectDraw7 : public IUnknown {
    // Total and free bytes of the memory the capabilities name; for video
    // memory, the display adapter's.
    virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 lpDDSCaps2, LPDWORD lpdwTotal,
                                       LPDWORD lpdwFree) = 0;
};
typedef IDirectDraw7* LPDIRECTDRAW7;

// Any driver GUID names the one display adapter. iid must be IID_IDirectDraw7.
HRESULT WINAPI DirectDrawCreateEx(GUID* lpGUID, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter);
