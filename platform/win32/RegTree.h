// The in-memory form of one registry hive: keys with values and sub-keys.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// ASCII case folding, as registry names compare.
bool NamesEqual(std::string_view a, std::string_view b);
bool NameLess(std::string_view a, std::string_view b);

struct RegValue {
    std::string name; // "" is the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegKey {
    std::string name;
    std::vector<RegValue> values; // in creation order
    std::vector<RegKey> subkeys;  // sorted by NameLess

    RegValue* FindValue(std::string_view valueName);
    RegKey* FindSubkey(std::string_view keyName);
    // Returns the sub-key of that name, creating it (in sorted place) when absent.
    RegKey& SubkeyOrCreate(std::string_view keyName, bool* created = nullptr);
    // Replaces the value's type and data, appending the value when it is new.
    void SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::string_view valueName);
    bool DeleteSubkey(std::string_view keyName);
};

} // namespace win32
