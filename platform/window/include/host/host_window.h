// The window a screensaver host hands over for the show to draw into.
#pragma once

#include <cstdint>

namespace host {

// The X window id in the environment variable XSCREENSAVER_WINDOW (decimal or
// 0x hex); 0 when it is unset or not a number.
uint64_t HostWindowFromEnvironment();

// The root window of the default screen; 0 without an X display.
uint64_t RootWindowId();

// Makes the first top-level window created from now on the host's window
// `id` (0: the one in XSCREENSAVER_WINDOW, if any).
void SetHostWindow(uint64_t id);

// The window that the first top-level window will be or is: the one set, else
// the environment's; 0 when the show has its own window.
uint64_t ChosenHostWindow();

} // namespace host
