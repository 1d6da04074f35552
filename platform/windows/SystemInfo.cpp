// A description of the Windows version the program runs on.
#include <host/os.h>

#include <windows.h>

#include <cstdio>

std::string host::OsDescription() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // GetVersionExA is deprecated but still reports what the log needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExA(&info);
#pragma GCC diagnostic pop
    if (!known) {
        return "Windows";
    }
    char text[256];
    std::snprintf(text, sizeof text, "Windows %lu.%lu build %lu %s", info.dwMajorVersion,
                  info.dwMinorVersion, info.dwBuildNumber, info.szCSDVersion);
    std::string description = text;
    while (!description.empty() && description.back() == ' ') {
        description.pop_back();
    }
    return description;
}
