// Host key codes to Windows virtual-key codes.
#pragma once

#include <SDL_scancode.h>

namespace window {

struct VirtualKey {
    unsigned vk = 0;       // 0 when the key has no virtual-key code
    unsigned scan = 0;     // PC set-1 scan code, as in WM_KEYDOWN's lParam
    bool extended = false; // the extended-key flag of lParam
};

// By physical key position, as Windows assigns virtual keys on a US layout.
VirtualKey VirtualKeyFromScancode(SDL_Scancode scancode);

} // namespace window
