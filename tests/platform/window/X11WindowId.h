// The X window id behind an SDL window, kept apart from test code because the
// X headers define macros (None, Bool) that clash with GoogleTest.
#pragma once

struct SDL_Window;

// 0 when the window is not an X window.
unsigned long X11WindowId(SDL_Window* window);

// The X window that has the keyboard focus on the display of `window`; 0
// when there is none or it cannot be asked.
unsigned long X11FocusWindow(SDL_Window* window);

// Whether the window's _NET_WM_STATE property lists the named state (what a
// window manager reads when the window is mapped).
bool X11HasWindowState(SDL_Window* window, const char* state);
