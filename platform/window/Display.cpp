// Connecting to the display through SDL's video subsystem.
#include "host/display.h"

#include <SDL.h>

#include <cstdlib>

namespace host {
namespace {

struct DisplayState {
    bool tried = false;
    bool open = false;
    std::string reason;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

bool TryDriver(const char* driver) {
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver != nullptr) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    return ok;
}

} // namespace

bool OpenDisplay(std::string* reason) {
    DisplayState& state = State();
    if (!state.tried) {
        state.tried = true;
        // A screensaver belongs on a desktop: without an explicit choice only
        // the desktop drivers are tried, never a console or a dummy one.
        if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
            state.open = TryDriver(nullptr);
        } else {
            state.open = TryDriver("x11") || TryDriver("wayland");
        }
        if (!state.open) {
            const char* display = std::getenv("DISPLAY");
            state.reason = (display == nullptr || *display == '\0') &&
                                   std::getenv("WAYLAND_DISPLAY") == nullptr
                               ? "no display (DISPLAY is not set)"
                               : std::string("cannot open the display: ") + SDL_GetError();
        }
    }
    if (!state.open && reason != nullptr) {
        *reason = state.reason;
    }
    return state.open;
}

bool DisplayIsOpen() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace host
