// The built program as a whole: a short windowed show with a screenshot, and
// the cases that end before any window (help, no display).
#include "tests/app/shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Program, AShortWindowedShowLogsItsLifeAndLeavesAScreenshot) {
    TestHome home;
    const ProgramResult run =
        RunProgram(home, "--window 1024x768 --frames 10 --fixed-step 40 --screenshot out.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> lines = LogLines(home);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Velmora 3D Screensaver 1.1 (Jul 30 2003 15:48:22)");
    // The system report, the mode choice and the device.
    EXPECT_TRUE(HasLineStarting(lines, "CPU ~ ") || HasLineStarting(lines, "Not Support RDTSC"));
    EXPECT_TRUE(HasLineStarting(lines, "Linux "));
    EXPECT_TRUE(HasLineStarting(lines, "Adapter description: "));
    EXPECT_TRUE(HasLineStarting(lines, "MaxSimultaneousTextures = "));
    EXPECT_TRUE(HasLineStarting(lines, "Reading m_Settings"));
    EXPECT_TRUE(HasLineStarting(lines, "Setting video mode: "));
    EXPECT_TRUE(HasLineStarting(lines, "Supported texture formats for "));
    EXPECT_TRUE(HasLineStarting(lines, "Using device: HAL "));
    // The shutdown lines close the log, in order; the objects' own lines
    // come between them.
    const std::vector<std::string> shutdown = {
        "Deleting resources...",        "Delete m_pLensFlares", "Delete m_pWaterParticles1",
        "Delete m_pWaterParticles2",    "Delete m_pPond",       "Delete m_pPond2",
        "Releasing DirectSound",        "Delete m_pMainScene1", "Delete m_pMainScene2",
        "Deleting resources complited",
    };
    EXPECT_TRUE(ContainsInOrder(lines, shutdown));
    EXPECT_EQ(lines.back(), shutdown.back());

    // The last frame: the window-sized back buffer, showing the scene.
    PngImage shot;
    ASSERT_TRUE(ReadPng(fs::current_path() / "out.png", shot));
    ASSERT_GT(shot.width, 0u);
    const PictureStatistics statistics = Statistics(shot);
    EXPECT_GT(statistics.litShare, 0.9);
    EXPECT_GT(statistics.colours, 500u);
}

// Two runs on the fixed clock draw the same frames, however long each took to
// open its display: the frame comparisons across builds rest on this.
TEST(Program, FramesOutWritesEveryFrameOfARunTimedOnTheFixedClockAndRunsRepeat) {
    TestHome home;
    // 0.2 s at 40 ms a frame: five frames.
    for (const char* folder : {"frames", "again"}) {
        const ProgramResult run = RunProgram(
            home, std::string("--window=320x240 --seconds=0.2 --fixed-step=40 --frames-out ") +
                      folder);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "frame_%06d.png", i);
        PngImage frame;
        PngImage again;
        ASSERT_TRUE(ReadPng(fs::current_path() / "frames" / name, frame)) << name;
        ASSERT_TRUE(ReadPng(fs::current_path() / "again" / name, again)) << name;
        EXPECT_TRUE(frame.rgb == again.rgb) << name << " differs between two runs";
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "frames" / "frame_000006.png"));
}

TEST(Program, HelpAndBadValuesEndBeforeAnyWindow) {
    TestHome home;
    const ProgramResult help = RunProgram(home, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--fixed-step MS"), std::string::npos);
    EXPECT_NE(help.output.find("Exit status:"), std::string::npos);

    const ProgramResult bad = RunProgram(home, "--frames many");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1) << bad.output;
    EXPECT_FALSE(fs::exists(home.StateDir() / "Velmora.log"));
}

TEST(Program, WithoutADisplayItSaysSoInOneLineAndEndsWithTwo) {
    TestHome home;
    const ProgramResult run =
        RunProgram(home, "--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("display"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.StateDir() / "Velmora.log"));
}

} // namespace
