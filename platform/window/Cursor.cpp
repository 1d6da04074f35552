// The mouse cursor: system cursors, the show counter and the position.
#include "WindowTable.h"

#include "host/display.h"

#include <SDL.h>

namespace {

// One entry per system cursor: the resource id that LoadCursorA matches, the SDL shape it stands
// for, and the SDL cursor, which SetCursor creates on first use and then reuses.
struct SystemCursor {
    WORD id;
    SDL_SystemCursor shape;
    SDL_Cursor* sdl;
};

// A cursor handle is the address of an entry in this table, so two handles are equal only when
// they name the same entry.
SystemCursor g_cursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW, nullptr}, {32513, SDL_SYSTEM_CURSOR_IBEAM, nullptr},
    {32514, SDL_SYSTEM_CURSOR_WAIT, nullptr},  {32515, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr},
    {32649, SDL_SYSTEM_CURSOR_HAND, nullptr},
};

// Starts at 0, so the cursor is shown until ShowCursor(FALSE) takes the count to -1.
int g_showCount = 0;
// The first entry, the arrow shape, is current at start.
HCURSOR g_current = reinterpret_cast<HCURSOR>(&g_cursors[0]);

// Maps a handle back to its entry by address; null for any handle not taken from this table, null
// included.
SystemCursor* FromHandle(HCURSOR cursor) {
    for (SystemCursor& entry : g_cursors) {
        if (reinterpret_cast<HCURSOR>(&entry) == cursor) {
            return &entry;
        }
    }
    return nullptr;
}

// The host cursor is visible while the counter is not negative and a cursor is set.
void ApplyVisibility() {
    if (!host::DisplayIsOpen()) {
        return;
    }
    SDL_ShowCursor(g_showCount >= 0 && g_current != nullptr ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

// Only integer ids with no module handle are matched; string names and unknown ids fail with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (hInstance == nullptr && IS_INTRESOURCE(lpCursorName)) {
        const WORD id = WORD(reinterpret_cast<ULONG_PTR>(lpCursorName));
        for (SystemCursor& entry : g_cursors) {
            if (entry.id == id) {
                return reinterpret_cast<HCURSOR>(&entry);
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    const HCURSOR previous = g_current;
    SystemCursor* entry = FromHandle(hCursor);
    // A handle from outside the table, or null, leaves no cursor set, and ApplyVisibility then
    // hides the host cursor.
    g_current = entry != nullptr ? hCursor : nullptr;
    if (entry != nullptr && host::DisplayIsOpen()) {
        // The SDL cursor needs an open display, so it is created here on first use; if creation
        // fails, the host keeps its previous shape.
        if (entry->sdl == nullptr) {
            entry->sdl = SDL_CreateSystemCursor(entry->shape);
        }
        if (entry->sdl != nullptr) {
            SDL_SetCursor(entry->sdl);
        }
    }
    ApplyVisibility();
    return previous;
}

int WINAPI ShowCursor(BOOL bShow) {
    // Not clamped: two hides and then one show leave -1, so the cursor is still hidden.
    g_showCount += bShow ? 1 : -1;
    ApplyVisibility();
    return g_showCount;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr || !host::DisplayIsOpen()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *lpPoint = POINT{x, y};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    if (!host::DisplayIsOpen()) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // SDL reports success as 0; the point is in desktop coordinates, like the one GetCursorPos
    // reads.
    return SDL_WarpMouseGlobal(X, Y) == 0;
}
