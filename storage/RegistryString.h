// Reads one REG_SZ value as a string.
#pragma once

#include <windows.h>

#include <string>

// S_OK with the text in out; E_FAIL when the key cannot be opened for reading,
// the value is missing, is not REG_SZ, or cannot be read.  The text ends at its
// first zero byte, whether or not a terminator was stored.
HRESULT ReadRegistryString(HKEY root, const char* subKey, const char* valueName, std::string& out);
