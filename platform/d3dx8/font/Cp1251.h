// Windows-1251 (Cyrillic) to Unicode, the code page of the program's 8-bit
// text.
#pragma once

#include <string>

#include <wintypes.h>

namespace d3dx {

// Bytes below 0x80 are ASCII; 0x98, the one unassigned byte, gives U+FFFD.
char32_t Cp1251ToUnicode(BYTE c);
std::u32string Cp1251ToUnicode(const char* text, size_t length);

} // namespace d3dx
