// SystemParametersInfoA and GetSystemMetrics.
#include "WindowTable.h"

#include "host/display.h"

#include <SDL.h>

namespace {

// The value last set through SPI_SETSCREENSAVERRUNNING, handed back as the previous value on the
// next call.
BOOL g_screenSaverRunning = FALSE;

} // namespace

// The power-off timeout reads as 0 and the screen-saver-active flag as FALSE, so callers see both
// as off.
BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT /*fWinIni*/) {
    switch (uiAction) {
    case SPI_GETPOWEROFFTIMEOUT:
    case SPI_GETSCREENSAVEACTIVE:
        if (pvParam == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (uiAction == SPI_GETPOWEROFFTIMEOUT) {
            *static_cast<UINT*>(pvParam) = 0;
        } else {
            *static_cast<BOOL*>(pvParam) = FALSE;
        }
        return TRUE;
    case SPI_SETSCREENSAVERRUNNING:
        if (pvParam != nullptr) {
            *static_cast<BOOL*>(pvParam) = g_screenSaverRunning;
        }
        // Any nonzero uiParam counts as TRUE.
        g_screenSaverRunning = uiParam != 0 ? TRUE : FALSE;
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        // Opens the display on demand and measures display 0 only; both sizes are 0 when no
        // display or mode can be had.
        if (!host::OpenDisplay() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            return 0;
        }
        return nIndex == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CMOUSEBUTTONS:
        // A fixed count of three; the input handlers map only the left, right and middle buttons.
        return 3;
    default:
        return 0;
    }
}
