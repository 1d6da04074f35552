// COM library initialisation.  The interfaces of this platform need no COM
// runtime, so this only keeps the per-thread initialisation count that callers
// pair their calls by.
#pragma once

#include "unknwn.h"

typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8
} COINIT;

// S_OK for the first call on a thread, S_FALSE when the thread is already
// initialised (the call still counts and needs its CoUninitialize).
HRESULT WINAPI CoInitialize(LPVOID pvReserved);
HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// Undoes one successful CoInitialize on this thread; does nothing when none
// is left.
void WINAPI CoUninitialize(void);
