// The process-wide DirectSound object and its 3D listener.
#pragma once

#include <windows.h>
#include <dsound.h>

extern LPDIRECTSOUND g_pDS;
extern LPDIRECTSOUND3DLISTENER g_pDSListener;

// Initialises COM, creates g_pDS (priority level for hWnd), the primary buffer
// with its listener g_pDSListener, reads the listener record and sets the
// output format to 44.1 kHz 16-bit stereo.  Every failure is returned at once
// (g_pDS and g_pDSListener keep what was made; ReleaseSound frees it).
HRESULT InitSound(HWND hWnd);
// Releases the listener and the DirectSound object, each after its log line,
// and uninitialises COM.
void ReleaseSound();
// Sets the listener's distance factor (metres per unit) at once, and keeps it in
// the listener record.  E_FAIL without a listener.
HRESULT SetListenerDistanceFactor(float factor);
// Writes position, velocity, orientation and Doppler factor into the listener
// record and applies the whole record at once.  E_FAIL without a listener.
HRESULT UpdateListener(const D3DVECTOR& position, const D3DVECTOR& velocity, const D3DVECTOR& front,
                       const D3DVECTOR& top, float dopplerFactor);
