// REGEDIT4 text: the file form of one registry hive.
#pragma once

#include "RegTree.h"

#include <string>
#include <string_view>

namespace win32 {

struct RegParseResult {
    bool ok = true;
    unsigned line = 0; // first line that could not be read (1-based) when !ok
};

// Reads the text of the hive whose root key is named rootName (such as
// "HKEY_CURRENT_USER") into root.  Any line it cannot read makes the whole text
// count as damaged: root is then left empty.
RegParseResult ParseRegText(std::string_view text, std::string_view rootName, RegKey& root);

// The text ParseRegText reads back into the same tree.
std::string FormatRegText(const RegKey& root, std::string_view rootName);

// True for a name that can be stored: no control characters.
bool IsStorableName(std::string_view name);

} // namespace win32
