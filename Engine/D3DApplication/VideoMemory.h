// The display driver's video memory, in bytes.
#pragma once

#include <windows.h>

// Total and currently free video memory; false when the driver cannot tell.
bool QueryVideoMemory(DWORD* pTotalBytes, DWORD* pFreeBytes);
