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

#include "ResourceIds.h"
