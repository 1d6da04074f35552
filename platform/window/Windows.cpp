// Window creation, destruction, geometry and window data over SDL windows.
#include "WindowTable.h"

#include "host/display.h"
#include "host/host_window.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace window {
namespace {

// Records are heap-allocated, so a WindowRecord pointer from LookupWindow survives other windows
// being added to the vector.
std::vector<std::unique_ptr<WindowRecord>>& Records() {
    static std::vector<std::unique_ptr<WindowRecord>> records;
    return records;
}

// Each foreign window a screensaver host hands over is used once.
std::vector<uint64_t>& TakenForeignWindows() {
    static std::vector<uint64_t> taken;
    return taken;
}

// The host's window when one is chosen and not yet taken; `wanted` tells
// whether there was one to take, so a failure is not mistaken for none.
SDL_Window* CreateForeignWindow(bool& wanted) {
    const uint64_t id = host::ChosenHostWindow();
    auto& taken = TakenForeignWindows();
    // An id already in the list counts as none, so a second top-level window gets a window of its
    // own instead of failing.
    wanted = id != 0 && std::find(taken.begin(), taken.end(), id) == taken.end();
    if (!wanted) {
        return nullptr;
    }
    // The id is marked taken before the existence check, so a host window that is already gone is
    // never tried again.
    taken.push_back(id);
    if (!ForeignWindowExists(id)) {
        return nullptr;
    }
    // Set before SDL_CreateWindowFrom so that SDL prepares the adopted window for OpenGL; the hint
    // stays set afterwards.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    // The host chose the window's visual, often one with a depth buffer: the
    // OpenGL context is chosen with SDL's default depth so that it matches.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    // Watching starts before SDL first uses the window, so an X error from a window the host
    // destroyed meanwhile is noted rather than ending the process.
    WatchForeignWindow(id);
    // The X window id goes through uintptr_t into the pointer that SDL_CreateWindowFrom takes as
    // platform data.
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
}

bool X11Driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Compared by value, since SDL reports the driver as a name string, or nullptr when no video
    // driver is running.
    return driver != nullptr && std::string_view(driver) == "x11";
}

// The first display's place and size when a window of width x height covers it.
bool CoversScreen(int width, int height, SDL_Rect& screen) {
    SDL_DisplayMode desktop;
    // Covering means at least the desktop mode in both dimensions: on a 1920x1080 desktop a
    // 1920x1080 or 2000x1200 window covers it, a 1920x1079 one does not. An unreadable mode counts
    // as not covering.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || width < desktop.w || height < desktop.h) {
        return false;
    }
    // If the bounds cannot be read, the screen is taken to start at the origin with the desktop
    // mode's size.
    if (SDL_GetDisplayBounds(0, &screen) != 0) {
        screen = SDL_Rect{0, 0, desktop.w, desktop.h};
    }
    return true;
}

SDL_Window* CreateHostWindow(const char* title, DWORD style, DWORD exStyle, int x, int y, int width,
                             int height, bool& fullScreen) {
    const bool visible = (style & WS_VISIBLE) != 0;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!visible) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    if ((exStyle & WS_EX_TOPMOST) != 0) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    SDL_Rect screen{};
    // Only WS_POPUP windows can be full screen; a window without that style stays a normal window
    // whatever its size.
    fullScreen = (style & WS_POPUP) != 0 && CoversScreen(width, height, screen);
    // A plain WS_POPUP window has neither caption nor thick frame, so it is borderless even when
    // it does not cover the screen.
    if (fullScreen || (style & (WS_CAPTION | WS_THICKFRAME)) == 0) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((style & WS_THICKFRAME) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    // Unset or non-positive sizes become 640x480 only after the full-screen test, which therefore
    // saw the requested values.
    if (width == CW_USEDEFAULT || width <= 0) {
        width = 640;
    }
    if (height == CW_USEDEFAULT || height <= 0) {
        height = 480;
    }
    int px = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_CENTERED) : x;
    // A default x centres both axes, because y is ignored then; a default y alone centres only the
    // vertical one.
    int py = x == CW_USEDEFAULT || y == CW_USEDEFAULT ? int(SDL_WINDOWPOS_CENTERED) : y;
    // Colour only: everything is drawn into off-screen targets with depth
    // buffers of their own and copied to the window, so a depth or stencil
    // buffer of the window's own would be memory unused.  The OpenGL context
    // made for the window later is chosen with the same attributes.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // On X11 the window manager is asked before the window is first mapped;
    // other hosts (a Wayland compositor) are asked through SDL.
    const bool byWindowManager = fullScreen && X11Driver();
    // The window is created hidden at the screen's exact bounds so MarkFullScreen can set its
    // state before the first map; it is shown afterwards only if WS_VISIBLE was asked for.
    if (byWindowManager) {
        flags |= SDL_WINDOW_HIDDEN;
        px = screen.x, py = screen.y, width = screen.w, height = screen.h;
    } else if (fullScreen) {
        // SDL's desktop full-screen mode keeps the desktop resolution instead of changing the
        // video mode.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window =
        SDL_CreateWindow(title != nullptr ? title : "", px, py, width, height, flags);
    // A failed creation returns nullptr here, and a window that is not full screen needs none of
    // the steps below.
    if (window == nullptr || !fullScreen) {
        return window;
    }
    if (byWindowManager) {
        MarkFullScreen(window);
        if (visible) {
            SDL_ShowWindow(window);
        }
    }
    if (visible) {
        // A full-screen show started by an idle daemon gets no focus from many
        // window managers; it takes the keyboard itself so a key ends it.
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    return window;
}

// The client rectangle starts at 0,0, so right and bottom are width and height: an 800x600 window
// sends MAKELPARAM(800, 600). A maximised window is reported as SIZE_RESTORED.
void SendSize(HWND hwnd) {
    RECT rc;
    if (GetClientRect(hwnd, &rc)) {
        SendMessageA(hwnd, WM_SIZE, IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELPARAM(rc.right, rc.bottom));
    }
}

} // namespace

WindowRecord* LookupWindow(HWND hwnd) {
    // A null handle is rejected before the scan; otherwise the table is searched in creation
    // order.
    if (hwnd == nullptr) {
        return nullptr;
    }
    for (const auto& record : Records()) {
        if (record->hwnd == hwnd) {
            return record.get();
        }
    }
    return nullptr;
}

WindowRecord* LookupWindowById(unsigned int sdlWindowId) {
    for (const auto& record : Records()) {
        // The id is asked of SDL for each record in turn, and the first record whose window
        // carries it is returned.
        if (SDL_GetWindowID(record->sdl) == sdlWindowId) {
            return record.get();
        }
    }
    return nullptr;
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> handles;
    for (const auto& record : Records()) {
        handles.push_back(record->hwnd);
    }
    return handles;
}

void ForgetWindow(HWND hwnd) {
    auto& records = Records();
    // An unknown handle leaves the table unchanged; erasing a record frees it, so pointers
    // obtained from LookupWindow must not be used afterwards.
    for (auto it = records.begin(); it != records.end(); ++it) {
        if ((*it)->hwnd == hwnd) {
            records.erase(it);
            return;
        }
    }
}

} // namespace window

using window::LookupWindow;
using window::WindowRecord;

namespace {

WindowRecord* ValidWindow(HWND hwnd) {
    // The last error is set only on failure; on success it is left as it was.
    WindowRecord* record = LookupWindow(hwnd);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return record;
}

} // namespace

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND /*hWndParent*/,
                            HMENU /*hMenu*/, HINSTANCE hInstance, LPVOID lpParam) {
    // Integer-resource names and unregistered names fail here, before any display is opened.
    const window::WindowClass* cls = window::FindClass(lpClassName);
    if (cls == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!host::OpenDisplay()) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    bool foreign = false;
    SDL_Window* sdl = window::CreateForeignWindow(foreign);
    // foreign alone tells that a host window was due; sdl being null then means adopting it
    // failed.
    if (foreign && sdl == nullptr) {
        // Drawing into a window of its own instead would leave a show that
        // ignores input, as a hosted one does, covering the screen.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The host's window keeps its own title.
    bool fullScreen = false;
    // Only when no host window was due: styles and full-screen detection apply to windows of our
    // own, and fullScreen stays false for an adopted one.
    if (sdl == nullptr) {
        sdl = window::CreateHostWindow(lpWindowName, dwStyle, dwExStyle, X, Y, nWidth, nHeight,
                                       fullScreen);
    }
    if (sdl == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    auto record = std::make_unique<WindowRecord>();
    record->sdl = sdl;
    // The handle is the SDL_Window pointer itself, so it is unique among live windows.
    record->hwnd = reinterpret_cast<HWND>(sdl);
    record->proc = cls->proc;
    record->classCursor = cls->cursor;
    record->instance = hInstance;
    record->style = dwStyle;
    record->exStyle = dwExStyle;
    record->foreign = foreign;
    record->fullScreen = fullScreen;
    // The id is read again from ChosenHostWindow, the same source CreateForeignWindow adopted
    // from.
    record->foreignId = foreign ? host::ChosenHostWindow() : 0;
    const HWND hwnd = record->hwnd;
    // The record joins the table before WM_NCCREATE so the handle is already a live window:
    // GetWindowRect below and lookups made by the procedure during creation find it.
    window::Records().push_back(std::move(record));

    RECT rc{};
    // The actual rectangle, not the requested one, goes into CREATESTRUCTA: with CW_USEDEFAULT
    // sizes the procedure sees 640 by 480.
    GetWindowRect(hwnd, &rc);
    // Fields follow CREATESTRUCTA's order: create parameter, instance, menu, parent, height,
    // width, top, left, style, name, class, extended style; menu and parent are always null.
    CREATESTRUCTA create{lpParam,
                         hInstance,
                         nullptr,
                         nullptr,
                         int(rc.bottom - rc.top),
                         int(rc.right - rc.left),
                         int(rc.top),
                         int(rc.left),
                         LONG(dwStyle),
                         lpWindowName,
                         lpClassName,
                         dwExStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // A FALSE from WM_NCCREATE skips WM_CREATE, and -1 from WM_CREATE fails creation; either way
    // DestroyWindow runs, so the procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, createParam) ||
        SendMessageA(hwnd, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The procedure may have destroyed the window while handling WM_CREATE, so WM_SIZE goes only
    // to a window still in the table.
    if (IsWindow(hwnd)) {
        window::SendSize(hwnd);
    }
    // Checked again because the WM_SIZE handler may also have destroyed the window.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowRecord* record = ValidWindow(hWnd);
    // The destroying flag makes a DestroyWindow called again from WM_DESTROY or WM_NCDESTROY
    // return FALSE instead of sending those messages twice.
    if (record == nullptr || record->destroying) {
        return FALSE;
    }
    record->destroying = true;
    // Both messages are sent while the record is still in the table, so the procedure can still
    // read its window data.
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
    // Posted messages are dropped before the record goes, so none is later delivered to the dead
    // handle.
    window::RemovePostedMessages(hWnd);
    // The SDL pointer is saved first because ForgetWindow frees the record; the SDL window is
    // destroyed last, once the table no longer holds it.
    SDL_Window* sdl = record->sdl;
    window::ForgetWindow(hWnd);
    SDL_DestroyWindow(sdl);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    return LookupWindow(hWnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    const WindowRecord* record = LookupWindow(hWnd);
    // The host shows and hides its own window and tells no one.
    return record != nullptr &&
           (record->foreign || (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0);
}

BOOL WINAPI IsIconic(HWND hWnd) {
    const WindowRecord* record = LookupWindow(hWnd);
    return record != nullptr && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return FALSE;
    }
    // The previous visibility is the return value in every branch; an adopted window always counts
    // as visible.
    const BOOL wasVisible = IsWindowVisible(hWnd);
    // SDL rewrites the window-manager state of a hidden window when its
    // stacking changes; a full-screen window asks for full screen again.
    if (record->fullScreen && !wasVisible && nCmdShow != SW_HIDE) {
        window::MarkFullScreen(record->sdl);
    }
    switch (nCmdShow) {
    // Hiding returns early so the WS_VISIBLE bit set at the end is not put back.
    case SW_HIDE:
        SDL_HideWindow(record->sdl);
        record->style &= ~DWORD(WS_VISIBLE);
        return wasVisible;
    // Each showing command maps the window first, then applies its state.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(record->sdl);
        SDL_MinimizeWindow(record->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(record->sdl);
        SDL_MaximizeWindow(record->sdl);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(record->sdl);
        SDL_RestoreWindow(record->sdl);
        break;
    // SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA and any other command only show the window, with no
    // difference made for activation.
    default:
        SDL_ShowWindow(record->sdl);
        break;
    }
    // The style bit tracks what was asked, for GetWindowLongPtrA with GWL_STYLE.
    record->style |= WS_VISIBLE;
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    if (ValidWindow(hWnd) == nullptr) {
        return FALSE;
    }
    // WM_PAINT is sent at once, whether or not anything needs repainting.
    SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI CloseWindow(HWND hWnd) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return FALSE;
    }
    // Minimises only; the window stays alive.
    SDL_MinimizeWindow(record->sdl);
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return FALSE;
    }
    SDL_SetWindowTitle(record->sdl, lpString != nullptr ? lpString : "");
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr || lpRect == nullptr) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    // The client rectangle is the whole SDL window size at origin 0,0; no frame is subtracted, so
    // it matches GetWindowRect's size.
    SDL_GetWindowSize(record->sdl, &width, &height);
    *lpRect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr || lpRect == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    // A window at (100, 50) of 800x600 gives {100, 50, 900, 650}.
    SDL_GetWindowSize(record->sdl, &width, &height);
    *lpRect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr || lpPoint == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    // Offset by the window's position: client point (10, 20) in a window at (100, 50) becomes
    // (110, 70); ScreenToClient subtracts the same offset.
    lpPoint->x += x;
    lpPoint->y += y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr || lpPoint == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    lpPoint->x -= x;
    lpPoint->y -= y;
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return FALSE;
    }
    // The host's window keeps the place, size and stacking the host gave it.
    if (record->foreign) {
        return TRUE;
    }
    if ((uFlags & SWP_NOZORDER) == 0) {
        // Only HWND_TOPMOST and HWND_NOTOPMOST change anything; HWND_TOP, HWND_BOTTOM or a window
        // handle leave the stacking as it is. exStyle is kept in step for GetWindowLongPtrA.
        if (hWndInsertAfter == HWND_TOPMOST) {
            SDL_SetWindowAlwaysOnTop(record->sdl, SDL_TRUE);
            record->exStyle |= WS_EX_TOPMOST;
        } else if (hWndInsertAfter == HWND_NOTOPMOST) {
            SDL_SetWindowAlwaysOnTop(record->sdl, SDL_FALSE);
            record->exStyle &= ~DWORD(WS_EX_TOPMOST);
        }
    }
    // A desktop full-screen window keeps the screen's place and size.
    if ((uFlags & SWP_NOMOVE) == 0 && !record->fullScreen) {
        SDL_SetWindowPosition(record->sdl, X, Y);
    }
    bool resized = false;
    // Non-positive sizes are ignored, and the window is resized only when the size differs, so
    // WM_SIZE goes out only for a real change.
    if ((uFlags & SWP_NOSIZE) == 0 && !record->fullScreen && cx > 0 && cy > 0) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(record->sdl, &width, &height);
        if (width != cx || height != cy) {
            SDL_SetWindowSize(record->sdl, cx, cy);
            resized = true;
        }
    }
    // SWP_SHOWWINDOW wins when both show and hide are set.
    if ((uFlags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hWnd, SW_SHOW);
    } else if ((uFlags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hWnd, SW_HIDE);
    }
    // WM_SIZE is sent after any show or hide, so IsIconic in SendSize sees the final state.
    if (resized) {
        window::SendSize(hWnd);
    }
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD /*dwStyle*/, BOOL /*bMenu*/) {
    // The rectangle is left as it is: client and window rectangles have the same size here, so no
    // frame needs adding.
    return lpRect != nullptr;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD /*dwStyle*/, BOOL /*bMenu*/,
                               DWORD /*dwExStyle*/) {
    return lpRect != nullptr;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return 0;
    }
    LONG_PTR previous = 0;
    switch (nIndex) {
    case GWLP_USERDATA:
        previous = record->userData;
        record->userData = dwNewLong;
        break;
    case GWLP_WNDPROC:
        if (dwNewLong == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(record->proc);
        // The new procedure receives later messages; the old one is returned so a subclassing
        // procedure can forward to it.
        record->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    case GWL_STYLE:
        // Kept for GetWindowLongPtr; the host window is not restyled.
        previous = LONG_PTR(record->style);
        record->style = DWORD(dwNewLong);
        break;
    // Only the stored value changes; the topmost state itself is changed through SetWindowPos.
    case GWL_EXSTYLE:
        previous = LONG_PTR(record->exStyle);
        record->exStyle = DWORD(dwNewLong);
        break;
    // GWLP_HINSTANCE and any other index cannot be set here.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cleared on success so a caller can tell a previous value of 0 from failure, which also
    // returns 0.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    const WindowRecord* record = ValidWindow(hWnd);
    if (record == nullptr) {
        return 0;
    }
    // 0 can be a stored value or a failure; only failures set the last error here.
    switch (nIndex) {
    case GWLP_USERDATA:
        return record->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_STYLE:
        return LONG_PTR(record->style);
    case GWL_EXSTYLE:
        return LONG_PTR(record->exStyle);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

HWND WINAPI GetForegroundWindow(void) {
    // The first window in creation order whose activation was reported; nullptr when none has the
    // focus or no window exists.
    for (HWND hwnd : window::AllWindows()) {
        const WindowRecord* record = LookupWindow(hwnd);
        if (record != nullptr && record->focused) {
            return hwnd;
        }
    }
    return nullptr;
}
