// Included first in every source of the Windows build: the system's headers
// in the order they expect (windows.h before the Direct3D and DirectSound
// headers), and the program's own resource ids that the Linux build's headers
// carry.
#pragma once

#include <windows.h>
#include <mmsystem.h>

// Not every edition of the system's d3d8.h names the SetGammaRamp flags.
#ifndef D3DSGR_NO_CALIBRATION
#define D3DSGR_NO_CALIBRATION 0x00000000L
#define D3DSGR_CALIBRATE 0x00000001L
#endif

// The program's own reads of the performance counter (the frame timer) follow
// the host clock's modes, as timeGetTime does, so that a fixed-step run holds
// every clock the scene reads.  Only the program's sources see these names:
// the runtimes linked in keep the system's counter.
extern "C" BOOL WINAPI VelmoraQueryPerformanceCounter(LARGE_INTEGER* count);
extern "C" BOOL WINAPI VelmoraQueryPerformanceFrequency(LARGE_INTEGER* frequency);
#define QueryPerformanceCounter VelmoraQueryPerformanceCounter
#define QueryPerformanceFrequency VelmoraQueryPerformanceFrequency

#include "ResourceIds.h"
