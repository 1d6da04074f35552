// Multimedia timer: milliseconds since the process started, as an unsigned
// 32-bit count that wraps after about 49.7 days.  Every reading comes from the
// host clock (host/clock.h), so a fixed-step or manual clock drives it too.
#pragma once

#include "wintypes.h"

DWORD WINAPI timeGetTime(void);
