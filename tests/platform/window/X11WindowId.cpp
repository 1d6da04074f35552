/*
 * Reads X11 details behind an SDL window for the window tests: its X window id, which X window
 * holds the keyboard focus, and whether its _NET_WM_STATE property lists a given state. Each
 * function first asks SDL for the window-manager info. Each returns 0 or false when that info
 * cannot be had or the backend is not X11, so the tests get a plain failing value instead of an
 * error.
 */
#include "X11WindowId.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

unsigned long X11WindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version stamped into info, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return static_cast<unsigned long>(info.info.x11.window);
}

unsigned long X11FocusWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(info.info.x11.display, &focus, &revert);
    // PointerRoot means focus follows the pointer and is reported as 0, like no focus at all.
    return focus == PointerRoot ? 0 : static_cast<unsigned long>(focus);
}

bool X11HasWindowState(SDL_Window* window, const char* state) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    // With only_if_exists False, the atom is created if the server does not know it yet, so the
    // lookup never yields None.
    const Atom wanted = XInternAtom(display, state, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads up to 64 long units of the property without deleting it. Xlib hands format-32 data
    // back as an array of long-sized values, which is why it can be read as an array of Atom.
    if (XGetWindowProperty(display, info.info.x11.window,
                           XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        // A property of another type or format leaves found false and skips the loop.
        for (unsigned long i = 0; i < count && type == XA_ATOM && format == 32; ++i) {
            found = found || atoms[i] == wanted;
        }
        XFree(data);
    }
    return found;
}
