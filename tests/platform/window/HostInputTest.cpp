// Host input events become window messages (events pushed into SDL's queue).
#include "TestWindow.h"

#include <host/display.h>

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Each test gets an open display and a fresh 400 by 300 popup window whose startup messages are
// already read and cleared, so Received() and the posted queue hold only what the test itself
// causes.
class HostInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        window_ = std::make_unique<TestWindow>(WS_POPUP, 400, 300);
        ASSERT_NE(window_->Handle(), nullptr);
        // Whatever the host reports about the new window (mapping, focus, the
        // pointer entering; windows of earlier tests going away) is read
        // first: until three polls in a row bring nothing new.
        for (int quiet = 0, round = 0; quiet < 3 && round < 100; ++round) {
            // The delay gives the host time to deliver; quiet counts consecutive polls that
            // recorded nothing and resets on any message, so with messages in rounds 0 and 1 the
            // loop ends after round 4, and 100 rounds cap the wait.
            SDL_Delay(5);
            SDL_PumpEvents();
            TestWindow::DispatchAll();
            quiet = TestWindow::Received().empty() ? quiet + 1 : 0;
            TestWindow::Received().clear();
        }
    }
    // Destroying the window also dispatches what is left and clears Received(), so the next test
    // starts from nothing.
    void TearDown() override { window_.reset(); }

    void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        // Builds a host key event addressed to this window by its host id; the pressed state
        // follows the event type, the key symbol is derived from the scancode, and a nonzero
        // repeat marks an auto-repeat.
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window_->HostId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_->HostId();
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The next posted message (the queue is read without dispatching).
    MSG Next() {
        MSG msg{};
        // Reading the posted queue is what turns the pushed host events into messages here; if
        // nothing is waiting the expectation fails and a zeroed MSG comes back.
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        return msg;
    }

    // Every message the procedure received, in order, unfiltered.
    static std::vector<UINT> MessageNumbers() {
        // Unlike ReceivedNumbers, nothing is filtered, which the activation test needs since it
        // checks exactly the activation and focus messages.
        std::vector<UINT> numbers;
        for (const ReceivedMessage& m : TestWindow::Received()) {
            numbers.push_back(m.message);
        }
        return numbers;
    }

    std::unique_ptr<TestWindow> window_;
};

TEST_F(HostInputTest, KeysArriveAsKeyMessagesWithVirtualKeyCodes) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, KMOD_NONE, 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_7);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F10);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);

    // Messages come out in the order the ten events were pushed.
    MSG msg = Next();
    EXPECT_EQ(msg.hwnd, window_->Handle());
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, WPARAM(VK_ESCAPE));
    EXPECT_EQ(DWORD(msg.lParam), DWORD(0x00010001)); // repeat 1, scan code 1
    msg = Next();
    // Shifting by 30 leaves bits 30 and 31: 1 means only the previous-state bit is set.
    EXPECT_EQ(DWORD(msg.lParam) >> 30, 1u); // auto-repeat: previously down
    msg = Next();
    EXPECT_EQ(msg.message, UINT(WM_KEYUP));
    EXPECT_EQ(DWORD(msg.lParam) >> 30, 3u); // previously down, being released
    msg = Next();
    EXPECT_EQ(msg.wParam, WPARAM(VK_SNAPSHOT));
    // Letters and digits use their uppercase character codes as virtual keys.
    EXPECT_EQ(Next().wParam, WPARAM('A'));
    EXPECT_EQ(Next().wParam, WPARAM('0'));
    EXPECT_EQ(Next().wParam, WPARAM(VK_NUMPAD7));
    msg = Next();
    EXPECT_EQ(msg.message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(msg.wParam, WPARAM(VK_F4));
    EXPECT_NE(DWORD(msg.lParam) & (1u << 29), 0u); // Alt held
    msg = Next();
    // F10 is a system key even without Alt.
    EXPECT_EQ(msg.message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(msg.wParam, WPARAM(VK_F10));
    msg = Next();
    EXPECT_EQ(msg.wParam, WPARAM(VK_LEFT));
    EXPECT_NE(DWORD(msg.lParam) & (1u << 24), 0u); // extended key
}

TEST_F(HostInputTest, MouseMovesSetTheCursorAndPostClientCoordinates) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window_->HostId();
    event.motion.x = 37;
    event.motion.y = 45;
    event.motion.state = SDL_BUTTON_LMASK;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    const MSG msg = Next();
    EXPECT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    // Client coordinates 37 and 45 are packed x in the low word, y in the high word; the
    // left-button mask of the motion event becomes MK_LBUTTON.
    EXPECT_EQ(msg.lParam, MAKELPARAM(37, 45));
    EXPECT_EQ(msg.wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    // WM_SETCURSOR was sent to the procedure before the move was queued.
    ASSERT_EQ(TestWindow::Received().size(), 1u);
    // Exactly one sent message is expected because SetUp cleared the record; HTCLIENT in the low
    // word says the pointer is over the client area.
    EXPECT_EQ(TestWindow::Received()[0].message, UINT(WM_SETCURSOR));
    EXPECT_EQ(LOWORD(TestWindow::Received()[0].lParam), HTCLIENT);
}

TEST_F(HostInputTest, ButtonsArriveAsButtonMessages) {
    const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    for (Uint8 button : buttons) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = window_->HostId();
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = 3;
        event.button.y = 4;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The three presses come out in push order, each with the coordinates 3 and 4.
    MSG msg = Next();
    EXPECT_EQ(msg.message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(msg.lParam, MAKELPARAM(3, 4));
    EXPECT_EQ(msg.wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    EXPECT_EQ(Next().message, UINT(WM_RBUTTONDOWN));
    EXPECT_EQ(Next().message, UINT(WM_MBUTTONDOWN));
}

TEST_F(HostInputTest, ActivationChangesAreSentInWindowsOrderAndLossOnlyAfterActivation) {
    // Whether or not the host focused the new window, after one loss it is inactive.
    MSG msg;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Peeking without removing still lets the pushed focus loss be processed, and the messages it
    // caused are then cleared.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    TestWindow::Received().clear();
    // A second loss has nothing to report.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TestWindow::Received().empty());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The messages checked next are the ones sent to the procedure, read through Received(), not
    // the posted queue.
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    const std::vector<UINT> gained = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS};
    ASSERT_EQ(MessageNumbers(), gained);
    // Index 2 is WM_ACTIVATE, whose wParam must be WA_ACTIVE.
    EXPECT_EQ(TestWindow::Received()[2].wParam, WPARAM(WA_ACTIVE));
    EXPECT_EQ(GetForegroundWindow(), window_->Handle());
    TestWindow::Received().clear();

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    const std::vector<UINT> lost = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS};
    ASSERT_EQ(MessageNumbers(), lost);
    // The first three, WM_NCACTIVATE, WM_ACTIVATE and WM_ACTIVATEAPP, all carry 0 for inactive.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TestWindow::Received()[i].wParam, WPARAM(0));
    }
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(HostInputTest, TheHostsCloseRequestBecomesWmClose) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const MSG msg = Next();
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    EXPECT_EQ(msg.hwnd, window_->Handle());

    // A quit request for the whole program is also delivered as WM_CLOSE.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(Next().message, UINT(WM_CLOSE));
}

} // namespace
