// The window handed over by the display settings' preview (/p HWND).  Windows
// has no environment variable or root window for it; the screensaver entry
// point makes the show's window a child of the preview itself.
#include <host/host_window.h>

namespace {
uint64_t g_hostWindow = 0;
}

uint64_t host::HostWindowFromEnvironment() {
    return 0;
}

uint64_t host::RootWindowId() {
    return 0;
}

void host::SetHostWindow(uint64_t id) {
    g_hostWindow = id;
}

uint64_t host::ChosenHostWindow() {
    return g_hostWindow;
}
