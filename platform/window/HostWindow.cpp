// Finding the host's window (the environment's, an explicit id or the root),
// and surviving its destruction by the host.
#include "host/host_window.h"

#include "WindowTable.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

uint64_t g_chosenWindow = 0;

std::vector<uint64_t> g_watched;
uint64_t g_gone = 0;
XErrorHandler g_previousHandler = nullptr;

// Runs inside Xlib: no X requests here.  The host destroys its window when it
// ends the show, often before the show has seen the SIGTERM; drawing into it
// then fails, which by default ends the process on the spot.
int OnXError(Display* display, XErrorEvent* error) {
    for (uint64_t id : g_watched) {
        if (uint64_t(error->resourceid) == id) {
            g_gone = id;
            return 0;
        }
    }
    return g_previousHandler != nullptr ? g_previousHandler(display, error) : 0;
}

bool g_lookupFailed = false;

int OnLookupError(Display* /*display*/, XErrorEvent* /*error*/) {
    g_lookupFailed = true;
    return 0;
}

} // namespace

namespace window {

bool ForeignWindowExists(uint64_t id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    g_lookupFailed = false;
    const XErrorHandler previous = XSetErrorHandler(OnLookupError);
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display, Window(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return status != 0 && !g_lookupFailed;
}

void WatchForeignWindow(uint64_t id) {
    if (g_watched.empty()) {
        g_previousHandler = XSetErrorHandler(OnXError);
    }
    g_watched.push_back(id);
}

uint64_t TakeGoneForeignWindow() {
    const uint64_t gone = g_gone;
    g_gone = 0;
    return gone;
}

} // namespace window

namespace host {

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
