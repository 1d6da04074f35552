// RegisterClassA / UnregisterClassA: the table of window classes.
#include "WindowTable.h"

#include <strings.h>

#include <memory>

namespace window {
namespace {

// Each class is heap-allocated, so a pointer returned by FindClass stays valid while the vector
// grows, until UnregisterClassA erases that class.
std::vector<std::unique_ptr<WindowClass>>& Classes() {
    static std::vector<std::unique_ptr<WindowClass>> classes;
    return classes;
}

} // namespace

const WindowClass* FindClass(const char* name) {
    if (name == nullptr || IS_INTRESOURCE(name)) {
        return nullptr;
    }
    for (const auto& cls : Classes()) {
        // Names match without regard to case: "Main" finds a class registered as "MAIN".
        if (strcasecmp(cls->name.c_str(), name) == 0) {
            return cls.get();
        }
    }
    return nullptr;
}

} // namespace window

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (lpWndClass == nullptr || lpWndClass->lpfnWndProc == nullptr ||
        lpWndClass->lpszClassName == nullptr || IS_INTRESOURCE(lpWndClass->lpszClassName) ||
        lpWndClass->lpszClassName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Duplicates are found by the same case-insensitive compare, so registering "MAIN" after
    // "Main" fails.
    if (window::FindClass(lpWndClass->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_unique<window::WindowClass>();
    cls->name = lpWndClass->lpszClassName;
    cls->style = lpWndClass->style;
    cls->proc = lpWndClass->lpfnWndProc;
    cls->instance = lpWndClass->hInstance;
    cls->cursor = lpWndClass->hCursor;
    cls->background = lpWndClass->hbrBackground;
    window::Classes().push_back(std::move(cls));
    // Atoms of registered classes live in 0xC000..0xFFFF.
    static ATOM nextAtom = 0xC000;
    // Returns the counter, then advances it: the first class gets 0xC000 and the next 0xC001; at
    // 0xFFFF it stops advancing. Classes are still found by name only, since FindClass rejects
    // integer-resource names.
    return nextAtom == 0xFFFF ? nextAtom : nextAtom++;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE /*hInstance*/) {
    auto& classes = window::Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (lpClassName != nullptr && !IS_INTRESOURCE(lpClassName) &&
            strcasecmp((*it)->name.c_str(), lpClassName) == 0) {
            classes.erase(it);
            return TRUE;
        }
    }
    // Also reached for a null or integer-resource name, which never matches.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
}
