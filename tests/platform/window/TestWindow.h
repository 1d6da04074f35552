// A window whose procedure records every message it receives.
#pragma once

#include <windows.h>

#include <vector>

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow {
public:
    // Creates a visible window with the given style and client size.
    TestWindow(DWORD style, int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    unsigned HostId() const;

    // Messages the procedure received, in order (sent and dispatched).
    static std::vector<ReceivedMessage>& Received();
    // Numbers of the received messages, in order, leaving out what the host
    // sends on its own (activation and focus changes, painting, moves, the
    // cursor shape).
    static std::vector<UINT> ReceivedNumbers();
    // Reads and dispatches every waiting message.
    static void DispatchAll();

private:
    HWND m_hWnd = nullptr;
};
