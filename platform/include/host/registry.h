// Host-side control of the registry store (see winreg.h).
#pragma once

#include <string>

namespace host {

class Registry {
public:
    // The file that holds a root key, e.g. ConfigDir() + "/HKEY_CURRENT_USER.reg".
    static std::string HiveFile(const char* rootName);
    // Forgets everything read so far and closes every open key handle; the next
    // call reads the files again (tests switch XDG_CONFIG_HOME between cases).
    static void Reset();
};

} // namespace host
