#include "app/CommandLine.h"

#include "app/ExitStatus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Parse(std::vector<const char*> args, RunOptions& options, std::string& error) {
    args.insert(args.begin(), "velmora");
    return ParseCommandLine(int(args.size()), args.data(), options, error);
}

TEST(CommandLine, NoArgumentsMeanTheFullScreenShow) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_FALSE(options.windowed);
    EXPECT_EQ(options.frames, 0u);
    EXPECT_EQ(options.fixedStepMs, 0u);
    EXPECT_TRUE(options.screenshotPath.empty());
}

TEST(CommandLine, TheRunScriptsOptionsInBothSpellings) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--window", "1024x768", "--fixed-step", "40", "--frames=900", "--frames-out",
                       "out/frames", "--screenshot=out/last.png", "--seconds", "2.5", "-root"},
                      options, error))
        << error;
    EXPECT_TRUE(options.windowed);
    EXPECT_EQ(options.windowWidth, 1024u);
    EXPECT_EQ(options.windowHeight, 768u);
    EXPECT_EQ(options.fixedStepMs, 40u);
    EXPECT_EQ(options.frames, 900u);
    EXPECT_EQ(options.framesOutDir, "out/frames");
    EXPECT_EQ(options.screenshotPath, "out/last.png");
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
}

TEST(CommandLine, ArgumentsOfOtherProgramsAreSetAsideAndTheRestStillParsed) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"-nolock", "/s", "--frames", "3", "--unknown=1"}, options, error));
    const std::vector<std::string> ignored = {"-nolock", "/s", "--unknown=1"};
    EXPECT_EQ(options.ignored, ignored);
    EXPECT_EQ(options.frames, 3u);
}

TEST(CommandLine, AHostsWindowAndPacingOptionsInTheirSpellings) {
    {
        RunOptions options;
        std::string error;
        ASSERT_TRUE(Parse({}, options, error));
        EXPECT_EQ(options.hostWindow, 0u);
        EXPECT_FALSE(options.rootWindow);
        EXPECT_EQ(options.maxFps, 0);
        EXPECT_TRUE(options.vsync);
    }
    {
        RunOptions options;
        std::string error;
        ASSERT_TRUE(Parse({"-root", "-window-id", "0x2a00007", "--max-fps", "15", "--no-vsync",
                           "--video-out=out/show.mp4"},
                          options, error))
            << error;
        EXPECT_TRUE(options.rootWindow);
        EXPECT_EQ(options.hostWindow, 0x2a00007u);
        EXPECT_EQ(options.maxFps, 15);
        EXPECT_FALSE(options.vsync);
        EXPECT_EQ(options.videoOutPath, "out/show.mp4");
        EXPECT_TRUE(options.ignored.empty());
    }
    {
        RunOptions options;
        std::string error;
        ASSERT_TRUE(Parse({"--root", "--window-id=44040199"}, options, error)) << error;
        EXPECT_TRUE(options.rootWindow);
        EXPECT_EQ(options.hostWindow, 44040199u);
    }
    // Window ids beyond 32 bits survive.
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--window-id", "0x100000001"}, options, error)) << error;
    EXPECT_EQ(options.hostWindow, 0x100000001ull);
}

TEST(CommandLine, BadOrMissingValuesAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {"--window", "1024"},        {"--window", "0x768"},
        {"--window", "axb"},         {"--frames", "-3"},
        {"--frames", "0"},           {"--frames", "12x"},
        {"--seconds", "nan"},        {"--seconds", "-1"},
        {"--fixed-step", "0"},       {"--screenshot"},
        {"--screenshot="},           {"--window"},
        {"--frames", "99999999999"},
        {"--window-id", "0"},        {"-window-id", "window"},
        {"--window-id", "-5"},       {"--window-id", "0x"},
        {"--max-fps", "0"},          {"--max-fps", "1001"},
        {"--max-fps", "15.5"},       {"--video-out="},
    };
    for (const auto& args : bad) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheExitStatuses) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    const std::string help = UsageText("velmora");
    for (const char* option : {"--window", "--frames ", "--seconds", "--screenshot", "--frames-out",
                               "--fixed-step", "--video-out", "--max-fps", "--no-vsync",
                               "--window-id", "--root", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("  3  "), std::string::npos);
    EXPECT_EQ(ExitStatusForCreateFailure(E_FAIL), 3);
    EXPECT_EQ(ExitStatusForCreateFailure(HRESULT(0x8876017C)), 3); // out of video memory
    EXPECT_EQ(ExitStatusForCreateFailure(D3DAPPERR_NOCOMPATIBLEDEVICES), 0);
}

} // namespace
