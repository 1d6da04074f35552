// The Windows base types come from the system's own headers.
#pragma once

#include <windows.h>
