// The message queue: posting, reading, dispatching and the default window
// procedure.
#include "WindowTable.h"

#include <SDL.h>

#include <deque>

namespace window {
namespace {

// The posted messages in arrival order, and a pending quit kept apart from them, so the quit is
// returned only when no posted message matches.
struct Queue {
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
};

// Created on the first call and shared by every function that posts or reads messages.
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Key states from the key messages read so far: bit 0x80 down, bit 0x01 toggled.
BYTE g_keyStates[256] = {};

// Filter rule: a null window matches every window; the range 0,0 matches every message, and
// otherwise both bounds are inclusive.
bool Matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (filter != nullptr && msg.hwnd != filter) {
        return false;
    }
    if (first == 0 && last == 0) {
        return true;
    }
    return msg.message >= first && msg.message <= last;
}

// A press that finds the key up flips the toggle bit, so auto-repeats leave it alone; a release
// clears only the down bit. Example with Caps Lock from 0x00: press gives 0x81, release 0x01,
// press 0x80, release 0x00.
void NoteKeyMessage(const MSG& msg) {
    // Only the low byte of wParam is used, so the index always stays within the 256 entries.
    const UINT vk = UINT(msg.wParam) & 0xFF;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if ((g_keyStates[vk] & 0x80) == 0) {
            g_keyStates[vk] ^= 0x01;
        }
        g_keyStates[vk] |= 0x80;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        g_keyStates[vk] &= BYTE(~0x80);
        break;
    default:
        break;
    }
}

// Takes (or copies) the first matching message; false when there is none.
bool TakeMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    Queue& queue = TheQueue();
    // Scans from the oldest message, so the first match wins and the other messages keep their
    // order.
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (Matches(*it, filter, first, last)) {
            *out = *it;
            if (remove) {
                queue.posted.erase(it);
                // Only a removing read updates the key states; a peek leaves them as they were.
                NoteKeyMessage(*out);
            }
            return true;
        }
    }
    // WM_QUIT is a thread message: a window filter never sees it.
    if (queue.quitPending && filter == nullptr &&
        ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(queue.quitCode), 0, SDL_GetTicks(), {0, 0}};
        // A peek leaves the quit pending, so a later read returns it again.
        if (remove) {
            queue.quitPending = false;
        }
        return true;
    }
    return false;
}

} // namespace

// Stamps each message with SDL's tick count and the global cursor position, or with 0,0 when the
// video subsystem is not running.
void Enqueue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    int x = 0;
    int y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_GetGlobalMouseState(&x, &y);
    }
    TheQueue().posted.push_back(MSG{hwnd, msg, wParam, lParam, SDL_GetTicks(), {x, y}});
}

// Drops every posted message for the window; erase returns the next element, so no message is
// skipped.
void RemovePostedMessages(HWND hwnd) {
    auto& posted = TheQueue().posted;
    for (auto it = posted.begin(); it != posted.end();) {
        it = it->hwnd == hwnd ? posted.erase(it) : it + 1;
    }
}

} // namespace window

using window::LookupWindow;

// Pumps host events first, so a peek sees input that has arrived since the last read; it never
// waits.
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    window::PumpHostEvents();
    return window::TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax,
                               (wRemoveMsg & PM_REMOVE) != 0);
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    // A filter window that is not in the table fails with -1 instead of waiting for messages that
    // can never come.
    if (lpMsg == nullptr || (hWnd != nullptr && LookupWindow(hWnd) == nullptr)) {
        SetLastError(lpMsg == nullptr ? DWORD(ERROR_INVALID_PARAMETER)
                                      : DWORD(ERROR_INVALID_WINDOW_HANDLE));
        return -1;
    }
    for (;;) {
        window::PumpHostEvents();
        if (window::TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            // FALSE for WM_QUIT ends the usual message loop; the quit has been taken from the
            // queue.
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            // Nothing can arrive from outside: an empty queue stays empty.
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        // Waits up to 100 ms for an SDL event without taking it, then pumps again.
        SDL_WaitEventTimeout(nullptr, 100);
    }
}

// Returns as soon as anything is queued, without removing it.
BOOL WINAPI WaitMessage(void) {
    const window::Queue& queue = window::TheQueue();
    for (;;) {
        window::PumpHostEvents();
        if (!queue.posted.empty() || queue.quitPending) {
            return TRUE;
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Bounded, so a signal noted between two waits is seen soon.
        SDL_WaitEventTimeout(nullptr, 100);
    }
}

// Makes no character messages; it only reports whether the message is a key message.
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr) {
        return FALSE;
    }
    switch (lpMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

// Messages with no window, such as WM_QUIT, are not dispatched.
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (lpMsg == nullptr || lpMsg->hwnd == nullptr) {
        return 0;
    }
    const window::WindowRecord* record = LookupWindow(lpMsg->hwnd);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return record->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// A null window posts a thread message, which only reads with no window filter return.
BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND target : window::AllWindows()) {
            window::Enqueue(target, Msg, wParam, lParam);
        }
        return TRUE;
    }
    if (hWnd != nullptr && LookupWindow(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    window::Enqueue(hWnd, Msg, wParam, lParam);
    return TRUE;
}

// Calls the window procedure directly, without the queue; a broadcast reaches every window in the
// table and returns 1.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND target : window::AllWindows()) {
            if (const window::WindowRecord* record = LookupWindow(target)) {
                record->proc(target, Msg, wParam, lParam);
            }
        }
        return 1;
    }
    const window::WindowRecord* record = LookupWindow(hWnd);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return record->proc(hWnd, Msg, wParam, lParam);
}

// Only sets the flag: a second call overwrites the exit code, and at most one quit is pending.
void WINAPI PostQuitMessage(int nExitCode) {
    window::Queue& queue = window::TheQueue();
    queue.quitPending = true;
    queue.quitCode = nExitCode;
}

// By default WM_CLOSE destroys the window; for WM_SYSCOMMAND the low four bits of wParam are
// masked off before the command is matched.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            CloseWindow(hWnd);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            // SC_SCREENSAVE and SC_MONITORPOWER: this host leaves the screen
            // saver and monitor power to the desktop.
            break;
        }
        return 0;
    case WM_SETCURSOR:
        // Sets the class cursor only in the client area and only if the class has one; otherwise
        // it returns FALSE and the cursor is left as it is.
        if (LOWORD(lParam) == HTCLIENT) {
            if (const window::WindowRecord* record = LookupWindow(hWnd)) {
                if (record->classCursor != nullptr) {
                    SetCursor(record->classCursor);
                    return TRUE;
                }
            }
        }
        return FALSE;
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_ERASEBKGND:
        // TRUE lets creation go on and the activation change proceed, and marks the background as
        // erased.
        return TRUE;
    default:
        return 0;
    }
}

// Bit 0x8000 while the key is down and bit 1 while it is toggled. Example: state 0x81 gives
// 0x8001.
SHORT WINAPI GetKeyState(int nVirtKey) {
    const BYTE state = window::g_keyStates[nVirtKey & 0xFF];
    return SHORT(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}
