// Finding the host's window: the environment's, an explicit id or the root.
#include "host/host_window.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

uint64_t g_chosenWindow = 0;

} // namespace

uint64_t HostWindowFromEnvironment() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long id = std::strtoull(text, &end, 0);
    while (end != nullptr && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    return errno == 0 && end != nullptr && *end == '\0' ? uint64_t(id) : 0;
}

uint64_t RootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    const uint64_t root = uint64_t(DefaultRootWindow(display));
    XCloseDisplay(display);
    return root;
}

void SetHostWindow(uint64_t id) {
    g_chosenWindow = id;
}

uint64_t ChosenHostWindow() {
    return g_chosenWindow != 0 ? g_chosenWindow : HostWindowFromEnvironment();
}

} // namespace host
