// Word handling shared by the effect script parser and its keyword tables:
// ASCII case folding and the script's unsigned decimal numbers.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Upper-cases the ASCII letters of a word; other bytes are kept.
std::string upperCaseWord(std::string_view word);

// Compares two words byte by byte with ASCII letters folded to upper case.
bool equalWordsNoCase(std::string_view a, std::string_view b);

// Reads the leading decimal digits of a word as an unsigned 32-bit number,
// wrapping modulo 2^32; a word that does not start with a digit gives 0.
DWORD scriptNumber(std::string_view word);
