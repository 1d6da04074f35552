// The screensaver's input rules, fed with messages directly (no window).
#include "tests/app/shell/RunningApp.h"

#include <gtest/gtest.h>

namespace {

// Each message is sent once before FirstFrame, where it is ignored, and once after, where it ends
// the show; a fresh app per message keeps one message's effect out of the next.
TEST(ExitRules, KeysAndButtonsEndTheShowOnlyOnceTheFirstFrameHasBegun) {
    const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (UINT message : messages) {
        RunningApp app;
        app.Send(message, 'A'); // during the loading screen
        EXPECT_TRUE(app.IsActive()) << message;
        EXPECT_FALSE(app.InputArmed());
        app.FirstFrame();
        EXPECT_TRUE(app.InputArmed());
        app.Send(message, 'A');
        EXPECT_FALSE(app.IsActive()) << message;
    }
}

TEST(ExitRules, PrintScreenNeverEndsTheShow) {
    RunningApp app;
    app.FirstFrame();
    // PrintScreen is ignored both down and up; the Escape that follows shows input was armed, so
    // only the key's exemption kept the show running.
    app.Send(WM_KEYDOWN, VK_SNAPSHOT);
    app.Send(WM_KEYUP, VK_SNAPSHOT);
    EXPECT_TRUE(app.IsActive());
    app.Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(app.IsActive());
}

TEST(ExitRules, MouseMovesCountOnlyWhenTheSettingAllowsAndThePointerReallyMoves) {
    {
        RunningApp app; // "DisableOnMouseActivate" 1: the mouse never ends the show
        // 1 turns mouse exits off entirely, even for a large move.
        app.SetDisableOnMouseActivate(1);
        app.FirstFrame();
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
        EXPECT_TRUE(app.IsActive());
    }
    {
        RunningApp app;
        app.SetDisableOnMouseActivate(0);
        // That position is not kept, so the first move after the first frame becomes the reference
        // point.
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)); // before the first frame: not recorded
        app.FirstFrame();
        // The window appearing under a still pointer reports the same place again.
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
        // The same position again counts as no movement.
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
        EXPECT_TRUE(app.IsActive());
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 51)); // one pixel
        EXPECT_FALSE(app.IsActive());
    }
    {
        RunningApp app; // negative client coordinates are signed 16-bit values
        app.SetDisableOnMouseActivate(0);
        app.FirstFrame();
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
        EXPECT_TRUE(app.IsActive());
        app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(-6, -7));
        EXPECT_FALSE(app.IsActive());
    }
}

TEST(ExitRules, LosingActivationEndsTheShowEvenBeforeTheFirstFrame) {
    // Gaining activation does nothing; losing it ends the show, and unlike keys this needs no
    // first frame.
    for (UINT message : {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}) {
        RunningApp app;
        app.Send(message, TRUE);
        EXPECT_TRUE(app.IsActive()) << message;
        app.Send(message, FALSE);
        EXPECT_FALSE(app.IsActive()) << message;
    }
    RunningApp app;
    // Destroying the window ends the show as well.
    app.Send(WM_DESTROY);
    EXPECT_FALSE(app.IsActive());
}

TEST(ExitRules, InAHostsWindowOnlyTheHostEndsTheShow) {
    RunningApp app;
    RunOptions options;
    // A nonzero host window makes the app hosted, and a hosted app does not store its settings.
    options.hostWindow = 0x1e00004;
    app.SetRunOptions(options);
    ASSERT_TRUE(app.Hosted());
    EXPECT_FALSE(app.StoresSettings());
    app.SetDisableOnMouseActivate(0);
    app.FirstFrame();
    // Keys, buttons, pointer moves with mouse exits allowed, and lost activation all leave a
    // hosted show running.
    for (UINT message : {WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        app.Send(message, 'A');
    }
    app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    app.Send(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    for (UINT message : {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}) {
        app.Send(message, FALSE);
    }
    // The screen-save command is swallowed here too.
    EXPECT_EQ(app.Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    EXPECT_TRUE(app.IsActive());
    // The host's SIGTERM closes the window.
    app.Send(WM_DESTROY);
    EXPECT_FALSE(app.IsActive());
    // The app is given default options again before the test ends.
    app.SetRunOptions(RunOptions{});
}

TEST(ExitRules, CursorIsHiddenAndCloseOrScreenSaveCommandsAreSwallowed) {
    RunningApp app;
    // WM_SETCURSOR over the client area is answered 1 and goes no further.
    EXPECT_EQ(app.Send(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    // Close and screen-save commands return 0 and the show keeps running.
    EXPECT_EQ(app.Send(WM_SYSCOMMAND, SC_CLOSE), 0);
    EXPECT_EQ(app.Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    EXPECT_TRUE(app.IsActive());
    // The framework swallows moving and sizing in full screen.
    EXPECT_EQ(app.Send(WM_SYSCOMMAND, SC_KEYMENU), 1);
    // A query whether to suspend is answered 1.
    EXPECT_EQ(app.Send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), 1);
}

TEST(ExitRules, DeletingResourcesLogsEveryStepInOrderAndCanRunTwice) {
    RunningApp app;
    // The order of this list is the order the steps must be logged.
    const std::vector<std::string> expected = {
        "Deleting resources...",        "Delete m_pLensFlares", "Delete m_pWaterParticles1",
        "Delete m_pWaterParticles2",    "Delete m_pPond",       "Delete m_pPond2",
        "Releasing DirectSound",        "Delete m_pMainScene1", "Delete m_pMainScene2",
        "Deleting resources complited",
    };
    EXPECT_EQ(app.DeleteDeviceResources(), S_OK);
    std::vector<std::string> lines = app.log.Lines();
    EXPECT_EQ(lines, expected);
    // Clearing the log makes the second comparison check only the second call, which must log the
    // same steps and succeed with nothing left to delete.
    app.log.Clear();
    EXPECT_EQ(app.DeleteDeviceResources(), S_OK);
    EXPECT_EQ(app.log.Lines(), expected);
}

} // namespace
