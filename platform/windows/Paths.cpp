// Per-user folders on Windows: %APPDATA%\Velmora for settings files and
// %LOCALAPPDATA%\Velmora for the log and error reports, the temporary folder
// when those are not set.
#include <host/paths.h>

#include <windows.h>

#include <cstdlib>

namespace {

// Tries name, then fallbackName, then the temp path. An empty value, or one too long for the
// buffer (the call then returns the size it needs), counts as unset.
std::string FromEnvironment(const char* name, const char* fallbackName) {
    char buffer[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) {
        length = GetEnvironmentVariableA(fallbackName, buffer, sizeof buffer);
    }
    if (length == 0 || length >= sizeof buffer) {
        length = GetTempPathA(sizeof buffer, buffer);
        if (length == 0 || length >= sizeof buffer) {
            return ".";
        }
        // Only the temp path ends with a separator, which is trimmed so callers can append
        // "\\Velmora".
        while (length > 0 && (buffer[length - 1] == '\\' || buffer[length - 1] == '/')) {
            --length;
        }
    }
    return std::string(buffer, length);
}

} // namespace

std::string host::ConfigDir() {
    return FromEnvironment("APPDATA", "USERPROFILE") + "\\Velmora";
}

std::string host::StateDir() {
    return FromEnvironment("LOCALAPPDATA", "APPDATA") + "\\Velmora";
}

std::string host::RuntimeDir() {
    return FromEnvironment("TEMP", "TMP");
}

// Returns true only if path ends up being a folder; an existing file at path gives false.
bool host::CreateDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    const size_t slash = path.find_last_of("\\/");
    // Makes the parent first and stops at a drive root such as "C:\\" or a leading separator; the
    // parent's result is ignored because the final CreateDirectoryA reports any failure.
    if (slash != std::string::npos && slash > 0 && path[slash - 1] != ':') {
        CreateDirectories(path.substr(0, slash));
    }
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
