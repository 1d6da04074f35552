// Full screen by window-manager state: the X window is created borderless at
// the screen's place and size and carries _NET_WM_STATE_FULLSCREEN before it
// is mapped, so a window manager shows it full screen from the start.  SDL's
// own full-screen switch asks for it after mapping and then polls up to
// 100 ms for the window to move twice and resize, which a window that
// already covers the screen never does: a tenth of a second at every start
// and every close of the show.
#include "WindowTable.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace window {

void MarkFullScreen(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

    // Keep the states SDL set (above others, for a topmost window).
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* existing = reinterpret_cast<const Atom*>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (Atom atom : atoms) {
        if (atom == fullScreen) {
            return;
        }
    }
    atoms.push_back(fullScreen);
    XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    XFlush(display);
}

} // namespace window
