// The program's exit statuses.  The show's own result codes are negative
// HRESULTs, which a process exit status cannot carry.
#pragma once

#include "Engine/D3DApplication/D3DAppErrors.h"

// A normal end, a second instance, or no usable Direct3D device.
inline constexpr int kExitSuccess = 0;
// An error report ended the run (raised by the report itself).
inline constexpr int kExitErrorReport = 1;
// No display to show on, or a bad command line.
inline constexpr int kExitNoDisplay = 2;
inline constexpr int kExitUsage = 2;
// Creating the window or the device failed with a negative result code.
inline constexpr int kExitCreateFailed = 3;
// The show ran, but a --screenshot or --frames-out file could not be written.
inline constexpr int kExitCaptureFailed = 4;

// The status for a failed Create: "no compatible device" ends as a normal
// run after its message; any other failure code becomes kExitCreateFailed.
inline int ExitStatusForCreateFailure(HRESULT hr) {
    return hr == D3DAPPERR_NOCOMPATIBLEDEVICES ? kExitSuccess : kExitCreateFailed;
}
