// The process's windows and window classes: what the Win32 functions of this
// library share.  Single-threaded, like the engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace window {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    HWND hwnd = nullptr;
    WNDPROC proc = nullptr;
    HCURSOR classCursor = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool foreign = false;    // handed over by a screensaver host, not ours to close
    bool fullScreen = false; // covers the screen and keeps its place and size
    uint64_t foreignId = 0;  // the host's X window id, when foreign
    bool focused = false;    // activation was reported, so its loss can be
    bool destroying = false;
};

// nullptr when the class is not registered.
const WindowClass* FindClass(const char* name);

// nullptr when the handle is not a live window (HWND_BROADCAST included).
WindowRecord* LookupWindow(HWND hwnd);
// The window of a host window id from an input event; nullptr if unknown.
WindowRecord* LookupWindowById(unsigned int sdlWindowId);
// Removes the window from the table (DestroyWindow's last step).
void ForgetWindow(HWND hwnd);
// Every live window, in creation order (a copy: procedures may destroy some).
std::vector<HWND> AllWindows();

// Drops the window's posted messages (it is being destroyed).
void RemovePostedMessages(HWND hwnd);
// Asks the window manager to show the (not yet mapped) window full screen.
void MarkFullScreen(SDL_Window* sdl);
// Turns waiting host events into messages; does nothing without a display.
void PumpHostEvents();
// Appends a message to the queue (no checks).
void Enqueue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// X errors about a host's window (destroyed by the host while the show still
// draws into it) are noted instead of ending the process; the next pump
// closes the window.  Other errors go to the handler that was there before.
void WatchForeignWindow(uint64_t id);
// Whether an X window of that id exists now (asked on a connection of its
// own, so a wrong id cannot end the process).
bool ForeignWindowExists(uint64_t id);
// The host's window that an X error reported gone since the last call; 0:
// none.
uint64_t TakeGoneForeignWindow();

} // namespace window
