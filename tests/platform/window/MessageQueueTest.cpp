// The queue's own rules, with thread messages only (no display is opened).
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Reads everything left so each test starts with an empty queue.
void Drain() {
    // Removes every posted message including WM_QUIT, since the queue belongs to the thread and
    // outlives each test.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(MessageQueue, PostedMessagesComeOutInOrderAndQuitLast) {
    Drain();
    // The quit request is made first, yet it must come out after both posted messages.
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 11, 12));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 21, 22));

    MSG msg;
    // Filter 0, 0 means any message; nullptr as the window reads thread messages.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1)); // peeking leaves it in place
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_EQ(msg.wParam, WPARAM(11));
    EXPECT_EQ(msg.lParam, LPARAM(12));
    EXPECT_EQ(msg.hwnd, nullptr);
    // GetMessageA returns TRUE for any message other than WM_QUIT.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    // WM_QUIT only once the posted messages are read; GetMessage returns 0 for it.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    // Once WM_QUIT has been read the queue is empty again.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, WaitingReturnsForAWaitingMessageAndNeverHangsWithoutADisplay) {
    Drain();
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 0, 0));
    // WaitMessage returns at once when something is waiting but removes nothing.
    EXPECT_TRUE(WaitMessage());
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)); // waiting took nothing
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    PostQuitMessage(0);
    // A pending quit also counts as something to wait for.
    EXPECT_TRUE(WaitMessage());
    Drain();
    // Nothing can ever arrive.
    EXPECT_FALSE(WaitMessage());
}

TEST(MessageQueue, RangeFilterSkipsOtherMessagesAndKeepsThem) {
    Drain();
    PostMessageA(nullptr, WM_PAINT, 0, 0);
    PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    MSG msg;
    // WM_PAINT was posted first but lies outside the key range, so the key message is taken and
    // WM_PAINT stays queued.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
}

TEST(MessageQueue, QuitIsNotSeenThroughAWindowOrRangeFilter) {
    Drain();
    PostQuitMessage(0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    // The quit is only seen when the range includes WM_QUIT.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

TEST(MessageQueue, KeyStateFollowsTheKeyMessagesRead) {
    Drain();
    PostMessageA(nullptr, WM_KEYDOWN, 'A', 0);
    MSG msg;
    // Key state changes when the key message is read from the queue, not when it is posted; a
    // negative GetKeyState means the key is down.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState('A'), 0);
    PostMessageA(nullptr, WM_KEYUP, 'A', 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_GE(GetKeyState('A'), 0);
    EXPECT_TRUE(TranslateMessage(&msg));
}

TEST(MessageQueue, HandlesThatAreNotWindowsAreRefused) {
    Drain();
    // A value that no window creation returned.
    const HWND bogus = reinterpret_cast<HWND>(0x1234);
    EXPECT_FALSE(PostMessageA(bogus, WM_CLOSE, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessageA(bogus, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_FALSE(DestroyWindow(bogus));
    RECT rc;
    EXPECT_FALSE(GetClientRect(bogus, &rc));
    EXPECT_EQ(GetWindowLongPtrA(bogus, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    MSG msg;
    // -1 marks an error, distinct from 0 for WM_QUIT.
    EXPECT_EQ(GetMessageA(&msg, bogus, 0, 0), -1);
}

TEST(SystemQueries, PowerOffTimeoutIsZeroAndScreenSaverFlagIsKept) {
    // Starting at 99 shows that the call really wrote the 0.
    UINT timeout = 99;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETPOWEROFFTIMEOUT, 0, &timeout, 0));
    EXPECT_EQ(timeout, 0u);
    BOOL previous = TRUE;
    // Setting the screen saver flag returns its earlier value in previous: FALSE before the first
    // set, TRUE after it.
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &previous, 0));
    EXPECT_FALSE(previous);
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0));
    EXPECT_TRUE(previous);
    EXPECT_FALSE(SystemParametersInfoA(0x9999, 0, &timeout, 0));
}

TEST(WindowClasses, NamesAreUniqueWithoutRegardToCase) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "Queue Test Class";
    ASSERT_NE(RegisterClassA(&cls), 0);
    cls.lpszClassName = "QUEUE TEST CLASS";
    // The same name in other letter case counts as a duplicate.
    EXPECT_EQ(RegisterClassA(&cls), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    cls.lpfnWndProc = nullptr;
    cls.lpszClassName = "Another";
    // A class without a window procedure is refused.
    EXPECT_EQ(RegisterClassA(&cls), 0);
    // Unregistering matches case-insensitively too; a second attempt fails because the class is
    // gone, and so does creating a window of it.
    EXPECT_TRUE(UnregisterClassA("queue test class", nullptr));
    EXPECT_FALSE(UnregisterClassA("queue test class", nullptr));
    EXPECT_EQ(CreateWindowA("queue test class", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(Cursor, ShowCounterAndSystemCursors) {
    // ShowCursor returns the display counter after the change, starting from 0: two hides give -1
    // and -2, two shows bring it back to 0, so the test leaves it as it found it.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // The system cursor handle is the same on each load.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    // SetCursor returns the cursor it replaces; the old one is restored at the end.
    const HCURSOR previous = SetCursor(nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    SetCursor(previous);
}

} // namespace
