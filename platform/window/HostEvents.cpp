// Host (SDL) events into window messages.  Input is posted to the queue, in
// the order it happened; activation changes and WM_SETCURSOR are sent to the
// window procedure at once, as Windows sends them while the queue is read.
#include "WindowTable.h"

#include "VirtualKeys.h"

#include <host/stop_signals.h>

#include <SDL.h>

namespace window {
namespace {

// Builds the MK_ flags of a mouse message from an SDL button mask plus the current Shift and Ctrl
// state; other buttons and modifiers are dropped.
WPARAM MouseKeyFlags(Uint32 buttons) {
    WPARAM flags = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0) {
        flags |= MK_LBUTTON;
    }
    if ((buttons & SDL_BUTTON_RMASK) != 0) {
        flags |= MK_RBUTTON;
    }
    if ((buttons & SDL_BUTTON_MMASK) != 0) {
        flags |= MK_MBUTTON;
    }
    const SDL_Keymod mods = SDL_GetModState();
    if ((mods & KMOD_SHIFT) != 0) {
        flags |= MK_SHIFT;
    }
    if ((mods & KMOD_CTRL) != 0) {
        flags |= MK_CONTROL;
    }
    return flags;
}

// Packs the coordinates as two signed 16-bit halves, so x = -5 is stored as 0xFFFB and reads back
// as -5 when extracted as signed.
LPARAM ClientPoint(int x, int y) {
    return MAKELPARAM(WORD(SHORT(x)), WORD(SHORT(y)));
}

// Events for windows not in the table are dropped, and so are keys with no virtual key.
void PostKey(const SDL_KeyboardEvent& event) {
    WindowRecord* record = LookupWindowById(event.windowID);
    if (record == nullptr) {
        return;
    }
    const VirtualKey key = VirtualKeyFromScancode(event.keysym.scancode);
    if (key.vk == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    // A key pressed while Alt is held, or the Alt key itself, is a system key; F10 on its own is
    // one too.
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key.vk == VK_MENU;
    const bool system = alt || key.vk == VK_F10;
    UINT message = 0;
    if (down) {
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    // Keystroke flags: repeat count 1 in bits 0-15, scan code in bits 16-23, bit 24 for extended
    // keys, bit 29 while Alt is held, bit 30 if the key was already down, bit 31 on release.
    // Example: a first press of A (scan 0x1E) gives 0x001E0001.
    DWORD flags = 1 | (DWORD(key.scan & 0xFF) << 16);
    if (key.extended) {
        flags |= 1u << 24;
    }
    // When Alt itself is released, bit 29 stays clear, since Alt is no longer held.
    if (alt && (down || key.vk != VK_MENU)) {
        flags |= 1u << 29;
    }
    // A release or an auto-repeat means the key was down before.
    if (!down || event.repeat != 0) {
        flags |= 1u << 30;
    }
    if (!down) {
        flags |= 1u << 31;
    }
    Enqueue(record->hwnd, message, WPARAM(key.vk), LPARAM(flags));
}

void PostButton(const SDL_MouseButtonEvent& event) {
    WindowRecord* record = LookupWindowById(event.windowID);
    if (record == nullptr) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    // The button state of the message includes the change it reports.
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    // Example: a left press while right is held sets the left bit, so the message carries
    // MK_LBUTTON | MK_RBUTTON; a left release clears only the left bit.
    if (down) {
        buttons |= SDL_BUTTON(event.button);
    } else {
        buttons &= ~Uint32(SDL_BUTTON(event.button));
    }
    Enqueue(record->hwnd, message, MouseKeyFlags(buttons), ClientPoint(event.x, event.y));
}

void PostMotion(const SDL_MouseMotionEvent& event) {
    WindowRecord* record = LookupWindowById(event.windowID);
    if (record == nullptr) {
        return;
    }
    const HWND hwnd = record->hwnd;
    // WM_SETCURSOR goes straight to the window procedure, before the move is queued. The procedure
    // may destroy the window, so the move is queued only if the window still exists.
    SendMessageA(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (IsWindow(hwnd)) {
        Enqueue(hwnd, WM_MOUSEMOVE, MouseKeyFlags(event.state), ClientPoint(event.x, event.y));
    }
}

void PostWheel(const SDL_MouseWheelEvent& event) {
    WindowRecord* record = LookupWindowById(event.windowID);
    // Scrolling with no vertical part (y == 0) is dropped.
    if (record == nullptr || event.y == 0) {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    // One SDL notch becomes 120 units, negated when SDL reports a flipped direction: one notch up
    // gives +120, or -120 with flipped scrolling.
    const int delta = (event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y) * 120;
    // The point is the global mouse position, not one relative to the window.
    Enqueue(
        record->hwnd, WM_MOUSEWHEEL,
        MAKEWPARAM(WORD(MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr))), WORD(SHORT(delta))),
        ClientPoint(x, y));
}

// Does nothing when the window's focus flag already matches, so a repeated focus event sends
// nothing. The flag is set before any message is sent, and each later message is sent only if the
// window survived the one before.
void SendActivation(HWND hwnd, bool active) {
    WindowRecord* record = LookupWindow(hwnd);
    if (record == nullptr || record->focused == active) {
        return;
    }
    record->focused = active;
    // Activation goes application, non-client area, window, then keyboard focus; deactivation
    // sends non-client area, window, application, then focus loss.
    if (active) {
        SendMessageA(hwnd, WM_ACTIVATEAPP, TRUE, 0);
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
        }
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        }
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_SETFOCUS, 0, 0);
        }
    } else {
        SendMessageA(hwnd, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_ACTIVATEAPP, FALSE, 0);
        }
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_KILLFOCUS, 0, 0);
        }
    }
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    WindowRecord* record = LookupWindowById(event.windowID);
    if (record == nullptr) {
        return;
    }
    const HWND hwnd = record->hwnd;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SendActivation(hwnd, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Only activation that was reported can be lost.
        SendActivation(hwnd, false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Enqueue(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The new size goes in the low and high words, each cut to 16 bits.
        Enqueue(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(event.data1), WORD(event.data2)));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Enqueue(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        // The window position is packed the same way as a client point.
        Enqueue(hwnd, WM_MOVE, 0, ClientPoint(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Enqueue(hwnd, WM_PAINT, 0, 0);
        break;
    default:
        break;
    }
}

// Every window is closed, as when the user closes them.
void CloseAllWindows() {
    // Posted, not sent: each window procedure sees WM_CLOSE the next time the queue is read.
    for (HWND hwnd : AllWindows()) {
        Enqueue(hwnd, WM_CLOSE, 0, 0);
    }
}

// Routes each SDL event to its handler; event types not listed are ignored.
void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        PostKey(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        PostButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        PostMotion(event.motion);
        break;
    case SDL_MOUSEWHEEL:
        PostWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // The session asks the program to end.
        CloseAllWindows();
        break;
    default:
        break;
    }
}

} // namespace

// Called at the start of every queue read. First the windows of a host window that is gone are
// closed, then every pending SDL event is translated, then a new stop request closes all windows.
void PumpHostEvents() {
    // Without the video subsystem there are no host events to read.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // A host's window that is gone has nothing left to show: it is closed.
    if (const uint64_t gone = TakeGoneForeignWindow(); gone != 0) {
        for (HWND hwnd : AllWindows()) {
            const WindowRecord* record = LookupWindow(hwnd);
            if (record != nullptr && record->foreign && record->foreignId == gone) {
                Enqueue(hwnd, WM_CLOSE, 0, 0);
            }
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Translate(event);
    }
    // A termination signal closes the windows, once per signal.
    static unsigned closedForRequests = 0;
    // Comparing the request count, not just the flag, posts WM_CLOSE once for each new signal
    // rather than on every pump while the flag stays set.
    if (host::StopRequested() && host::StopRequests() != closedForRequests) {
        closedForRequests = host::StopRequests();
        CloseAllWindows();
    }
}

} // namespace window
