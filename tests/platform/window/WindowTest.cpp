// Window life cycle and geometry over host windows (needs a display).
#include "TestWindow.h"

#include <host/display.h>
#include <host/host_window.h>

#include "X11WindowId.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        TestWindow::DispatchAll();
        TestWindow::Received().clear();
    }
};

TEST_F(WindowTest, CreationSendsCreateAndSizeWithTheClientSize) {
    TestWindow window(WS_POPUP, 320, 240);
    ASSERT_NE(window.Handle(), nullptr);
    const std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE};
    EXPECT_EQ(TestWindow::ReceivedNumbers(), expected);
    EXPECT_EQ(TestWindow::Received().back().lParam, MAKELPARAM(320, 240));

    RECT client;
    ASSERT_TRUE(GetClientRect(window.Handle(), &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window.Handle(), &outer));
    EXPECT_EQ(outer.right - outer.left, 320);
    RECT adjusted = {0, 0, 320, 240};
    ASSERT_TRUE(AdjustWindowRect(&adjusted, WS_POPUP | WS_VISIBLE, TRUE));
    EXPECT_EQ(adjusted.right, 320);
    EXPECT_EQ(adjusted.bottom, 240);
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
}

TEST_F(WindowTest, UserDataAndStyleAreKept) {
    TestWindow window(WS_POPUP, 100, 100);
    int marker = 0;
    EXPECT_EQ(
        SetWindowLongPtrA(window.Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&marker)), 0);
    EXPECT_EQ(GetWindowLongPtrA(window.Handle(), GWLP_USERDATA),
              reinterpret_cast<LONG_PTR>(&marker));
    EXPECT_EQ(DWORD(GetWindowLongPtrA(window.Handle(), GWL_STYLE)), DWORD(WS_POPUP | WS_VISIBLE));
}

TEST_F(WindowTest, ResizingSendsSizeAndShowWindowReportsThePreviousState) {
    TestWindow window(WS_POPUP, 200, 150);
    TestWindow::Received().clear();
    ASSERT_TRUE(SetWindowPos(window.Handle(), HWND_NOTOPMOST, 0, 0, 300, 200, 0));
    ASSERT_FALSE(TestWindow::Received().empty());
    EXPECT_EQ(TestWindow::Received().back().message, UINT(WM_SIZE));
    EXPECT_EQ(TestWindow::Received().back().lParam, MAKELPARAM(300, 200));
    RECT client;
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, 300);

    EXPECT_TRUE(ShowWindow(window.Handle(), SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window.Handle()));
    EXPECT_FALSE(ShowWindow(window.Handle(), SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
}

TEST_F(WindowTest, CloseDestroysTheWindowAndDropsItsPostedMessages) {
    TestWindow window(WS_POPUP, 100, 100);
    const HWND hwnd = window.Handle();
    TestWindow::Received().clear();
    ASSERT_TRUE(PostMessageA(hwnd, WM_CLOSE, 0, 0));
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessageA(&msg); // DefWindowProc destroys the window
    const std::vector<UINT> expected = {WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(TestWindow::ReceivedNumbers(), expected);
    EXPECT_FALSE(IsWindow(hwnd));
    // The WM_USER posted to it went with it.
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
}

TEST_F(WindowTest, SystemCloseCommandClosesAndBroadcastReachesEveryWindow) {
    TestWindow first(WS_POPUP, 50, 50);
    TestWindow second(WS_POPUP, 50, 50);
    TestWindow::Received().clear();
    EXPECT_EQ(SendMessageA(HWND_BROADCAST, WM_USER + 5, 1, 2), 1);
    const std::vector<UINT> numbers = TestWindow::ReceivedNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), UINT(WM_USER + 5)), 2);
    SendMessageA(first.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(first.Handle()));
    EXPECT_TRUE(IsWindow(second.Handle()));
}

TEST_F(WindowTest, APopupCoveringTheScreenIsADesktopFullScreenWindow) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    TestWindow window(WS_POPUP, width, height);
    ASSERT_NE(window.Handle(), nullptr);
    RECT client;
    ASSERT_TRUE(GetClientRect(window.Handle(), &client));
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    // It keeps the screen's size.
    SetWindowPos(window.Handle(), HWND_NOTOPMOST, 5, 5, 100, 100, 0);
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, width);

    // A window manager is asked to show it full screen, and still is after it
    // was hidden and its stacking changed (SDL rewrites the state of a hidden
    // window then).
    auto* sdl = reinterpret_cast<SDL_Window*>(window.Handle());
    EXPECT_TRUE(X11HasWindowState(sdl, "_NET_WM_STATE_FULLSCREEN"));
    ShowWindow(window.Handle(), SW_HIDE);
    SetWindowPos(window.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(window.Handle(), SW_SHOW);
    EXPECT_TRUE(X11HasWindowState(sdl, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_TRUE(X11HasWindowState(sdl, "_NET_WM_STATE_ABOVE"));

    // A smaller popup is an ordinary window.
    TestWindow small(WS_POPUP, width / 2, height / 2);
    EXPECT_FALSE(X11HasWindowState(reinterpret_cast<SDL_Window*>(small.Handle()),
                                   "_NET_WM_STATE_FULLSCREEN"));
}

TEST_F(WindowTest, ACreateFailureDestroysTheWindow) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        TestWindow::Received().push_back({m, w, l});
        return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
    };
    cls.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassA(&cls), 0);
    EXPECT_EQ(
        CreateWindowA("Refusing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    const std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(TestWindow::ReceivedNumbers(), expected);
    UnregisterClassA("Refusing", nullptr);
}

TEST_F(WindowTest, AWindowHandedOverByAScreensaverHostIsUsedOnceAndLeftStanding) {
    // The "host's" window, made here as a plain X window of 300 x 200.
    SDL_Window* hostWindow = SDL_CreateWindow("host", 0, 0, 300, 200, SDL_WINDOW_OPENGL);
    ASSERT_NE(hostWindow, nullptr);
    const unsigned long id = X11WindowId(hostWindow);
    ASSERT_NE(id, 0u);
    setenv("XSCREENSAVER_WINDOW", std::to_string(id).c_str(), 1);

    TestWindow handedOver(WS_POPUP, 640, 480);
    ASSERT_NE(handedOver.Handle(), nullptr);
    EXPECT_NE(handedOver.Handle(), reinterpret_cast<HWND>(hostWindow));
    RECT client;
    ASSERT_TRUE(GetClientRect(handedOver.Handle(), &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    // Its place, size and stacking stay the host's; it counts as shown.
    EXPECT_TRUE(SetWindowPos(handedOver.Handle(), HWND_TOPMOST, 5, 5, 100, 80, SWP_SHOWWINDOW));
    ASSERT_TRUE(GetClientRect(handedOver.Handle(), &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_TRUE(IsWindowVisible(handedOver.Handle()));
    // Only the first window is the host's.
    TestWindow ownWindow(WS_POPUP, 640, 480);
    ASSERT_TRUE(GetClientRect(ownWindow.Handle(), &client));
    EXPECT_EQ(client.right, 640);
    unsetenv("XSCREENSAVER_WINDOW");

    // Destroying ours leaves the host's X window as it was.
    ASSERT_TRUE(DestroyWindow(handedOver.Handle()));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(hostWindow, &width, &height);
    EXPECT_EQ(width, 300);
    SDL_DestroyWindow(hostWindow);
}

TEST_F(WindowTest, AWindowNamedByIdIsTakenBeforeTheEnvironments) {
    SDL_Window* named = SDL_CreateWindow("named", 0, 0, 160, 120, SDL_WINDOW_OPENGL);
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 200, 100, SDL_WINDOW_OPENGL);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(other, nullptr);
    setenv("XSCREENSAVER_WINDOW", std::to_string(X11WindowId(other)).c_str(), 1);
    EXPECT_EQ(host::HostWindowFromEnvironment(), X11WindowId(other));
    host::SetHostWindow(X11WindowId(named));
    EXPECT_EQ(host::ChosenHostWindow(), X11WindowId(named));
    {
        TestWindow handedOver(WS_POPUP, 640, 480);
        RECT client;
        ASSERT_TRUE(GetClientRect(handedOver.Handle(), &client));
        EXPECT_EQ(client.right, 160);
        EXPECT_EQ(client.bottom, 120);
    }
    host::SetHostWindow(0);
    unsetenv("XSCREENSAVER_WINDOW");
    EXPECT_EQ(host::ChosenHostWindow(), 0u);
    EXPECT_NE(host::RootWindowId(), 0u);
    SDL_DestroyWindow(other);
    SDL_DestroyWindow(named);
}

TEST_F(WindowTest, AFullScreenWindowTakesTheKeyboardFocus) {
    TestWindow fullScreen(WS_POPUP, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ASSERT_NE(fullScreen.Handle(), nullptr);
    auto* sdl = reinterpret_cast<SDL_Window*>(fullScreen.Handle());
    EXPECT_EQ(X11FocusWindow(sdl), X11WindowId(sdl));
}

// Frames are drawn into off-screen targets with depth buffers of their own:
// the windows made for OpenGL have colour only.
TEST_F(WindowTest, WindowsHaveNoDepthOrStencilBufferOfTheirOwn) {
    TestWindow window(WS_POPUP, 64, 64);
    auto* sdl = reinterpret_cast<SDL_Window*>(window.Handle());
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    using Query = void (*)(GLenum, GLenum, GLenum, GLint*);
    const auto query =
        reinterpret_cast<Query>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    ASSERT_NE(query, nullptr);
    for (GLenum attachment : {GLenum(GL_DEPTH), GLenum(GL_STENCIL), GLenum(GL_BACK_LEFT)}) {
        GLint type = -1;
        query(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(type, attachment == GL_BACK_LEFT ? GL_FRAMEBUFFER_DEFAULT : GL_NONE)
            << std::hex << attachment;
    }
    SDL_GL_DeleteContext(context);
}

} // namespace
