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
    ASSERT_TRUE(Parse({"-root", "-window-id", "--frames", "3", "--unknown=1"}, options, error));
    const std::vector<std::string> ignored = {"-root", "-window-id", "--unknown=1"};
    EXPECT_EQ(options.ignored, ignored);
    EXPECT_EQ(options.frames, 3u);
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
                               "--fixed-step", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("  3  "), std::string::npos);
    EXPECT_EQ(ExitStatusForCreateFailure(E_FAIL), 3);
    EXPECT_EQ(ExitStatusForCreateFailure(HRESULT(0x8876017C)), 3); // out of video memory
    EXPECT_EQ(ExitStatusForCreateFailure(D3DAPPERR_NOCOMPATIBLEDEVICES), 0);
}

} // namespace

TEST(CommandLine, WindowsScreensaverFlagsInTheirSpellings) {
    struct Case {
        std::vector<const char*> args;
        ScreensaverMode mode;
        uintptr_t window;
    };
    const Case cases[] = {
        {{"/s"}, ScreensaverMode::Show, 0},
        {{"/S", "--frames", "3"}, ScreensaverMode::Show, 0},
        {{"/p", "1234"}, ScreensaverMode::Preview, 1234},
        {{"-P:99"}, ScreensaverMode::Preview, 99},
        {{"/c"}, ScreensaverMode::Configure, 0},
        {{"/c:65542"}, ScreensaverMode::Configure, 65542},
    };
    for (const Case& c : cases) {
        RunOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.args, options, error)) << c.args[0] << ": " << error;
        EXPECT_TRUE(options.modeGiven) << c.args[0];
        EXPECT_EQ(options.mode, c.mode) << c.args[0];
        EXPECT_EQ(options.hostWindow, c.window) << c.args[0];
        EXPECT_TRUE(options.ignored.empty()) << c.args[0];
    }
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"/p", "77", "--frames", "5"}, options, error));
    EXPECT_EQ(options.frames, 5u);
    // Host flags that only look alike are left alone.
    ASSERT_TRUE(Parse({"-root", "/sx", "-a"}, options = {}, error));
    EXPECT_FALSE(options.modeGiven);
    EXPECT_EQ(options.ignored.size(), 3u);
}

TEST(CommandLine, APreviewNeedsAWindowHandle) {
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"/p"}, {"/p", "x12"}, {"/p:0"}, {"/c:abc"}}) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_NE(error.find("window handle"), std::string::npos) << error;
    }
}
