// REGEDIT4 text: the file form of one registry hive.
#pragma once

#include "RegTree.h"

#include <string>
#include <string_view>

namespace win32 {

// Deepest key below a hive's root; deeper keys are not created, read or
// written.
constexpr size_t kMaxKeyDepth = 64;

struct RegParseResult {
    bool ok = true;
    unsigned line = 0; // first line that could not be read (1-based) when !ok
};

// Reads the text of the hive whose root key is named rootName (such as
// "HKEY_CURRENT_USER") into root.  It takes UTF-8 with or without a byte-order
// mark and UTF-16 with one, "\r\n", "\n" or "\r" line ends, and the REGEDIT4
// or "Windows Registry Editor Version 5.00" header.  A line it cannot read
// costs that line (a bad section line: the section) and makes the result not
// ok; a text without the header is read as empty.
RegParseResult ParseRegText(std::string_view text, std::string_view rootName, RegKey& root);

// The text ParseRegText reads back into the same tree.
std::string FormatRegText(const RegKey& root, std::string_view rootName);

// True for a name that can be stored: no control characters.
bool IsStorableName(std::string_view name);

} // namespace win32
