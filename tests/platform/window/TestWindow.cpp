/*
 * Gives tests a window whose procedure appends each message it receives to one process-wide list
 * before passing it to DefWindowProcA. The window class is registered on first use; the destructor
 * destroys the window, dispatches what remains and clears the list, so each test built on it
 * starts from an empty record.
 */
#include "TestWindow.h"

#include <SDL.h>

namespace {

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TestWindow::Received().push_back({message, wParam, lParam});
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

const char* ClassName() {
    // registered stays false after a failed registration, so the next call tries again; the name
    // is returned either way.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA cls{};
        cls.lpfnWndProc = RecordingProc;
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        cls.lpszClassName = "Window Test";
        registered = RegisterClassA(&cls) != 0;
    }
    return "Window Test";
}

} // namespace

TestWindow::TestWindow(DWORD style, int width, int height) {
    m_hWnd = CreateWindowA(ClassName(), "test", style | WS_VISIBLE, 10, 20, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

TestWindow::~TestWindow() {
    if (IsWindow(m_hWnd)) {
        DestroyWindow(m_hWnd);
    }
    // Messages caused by the destruction are delivered and then dropped from the record.
    DispatchAll();
    Received().clear();
}

unsigned TestWindow::HostId() const {
    // The handle is reinterpreted as the host window to look up its id.
    return SDL_GetWindowID(reinterpret_cast<SDL_Window*>(m_hWnd));
}

std::vector<ReceivedMessage>& TestWindow::Received() {
    static std::vector<ReceivedMessage> received;
    return received;
}

std::vector<UINT> TestWindow::ReceivedNumbers() {
    std::vector<UINT> numbers;
    for (const ReceivedMessage& m : Received()) {
        switch (m.message) {
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_PAINT:
        case WM_MOVE:
        case WM_SETCURSOR:
            break;
        default:
            numbers.push_back(m.message);
        }
    }
    return numbers;
}

void TestWindow::DispatchAll() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is removed but not dispatched.
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
