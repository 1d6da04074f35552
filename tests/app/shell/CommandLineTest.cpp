/*
 * Checks how ParseCommandLine turns an argument list into RunOptions: the run script's options, a
 * screensaver host's window and pacing options, Windows screensaver flags, and one override per
 * user setting taken from UserSettingTable. Every call goes through Parse, which puts a program
 * name in front as argv[0]. Arguments the parser does not know are collected in options.ignored
 * while the rest still parse, whereas a known option with a bad or missing value makes the parse
 * fail with a one-line reason, whose exact wording several tests compare. UsageText and
 * ExitStatusForCreateFailure are checked alongside.
 */
#include "app/CommandLine.h"

#include "app/ExitStatus.h"
#include "app/SettingsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// args is taken by value, so the program name goes in front of a copy; the parser treats the first
// entry as the program and reads options from the second on.
bool Parse(std::vector<const char*> args, RunOptions& options, std::string& error) {
    args.insert(args.begin(), "velmora");
    return ParseCommandLine(int(args.size()), args.data(), options, error);
}

TEST(CommandLine, NoArgumentsMeanTheFullScreenShow) {
    RunOptions options;
    std::string error;
    // With nothing given, the options stay at their defaults: full screen, zero frames, no fixed
    // step, no screenshot.
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_FALSE(options.windowed);
    EXPECT_EQ(options.frames, 0u);
    EXPECT_EQ(options.fixedStepMs, 0u);
    EXPECT_TRUE(options.screenshotPath.empty());
}

TEST(CommandLine, TheRunScriptsOptionsInBothSpellings) {
    RunOptions options;
    std::string error;
    // Values come both as the next argument and after '='; "1024x768" is split at the x into width
    // and height.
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
    // -root takes no value, so "/x" after it is not consumed and is set aside with the unknown
    // option and the lone dash, in the order they came.
    ASSERT_TRUE(Parse({"-root", "/x", "--frames", "3", "--unknown=1", "-"}, options, error));
    const std::vector<std::string> ignored = {"/x", "--unknown=1", "-"};
    EXPECT_EQ(options.ignored, ignored);
    EXPECT_EQ(options.frames, 3u);
}

TEST(CommandLine, AHostsWindowAndPacingOptionsInTheirSpellings) {
    {
        RunOptions options;
        std::string error;
        ASSERT_TRUE(Parse({}, options, error));
        // Defaults for a host: no window id, not the root window, no frame cap, vsync on.
        EXPECT_EQ(options.hostWindow, 0u);
        EXPECT_FALSE(options.rootWindow);
        EXPECT_EQ(options.maxFps, 0);
        EXPECT_TRUE(options.vsync);
    }
    {
        RunOptions options;
        std::string error;
        // Single-dash spellings work like double-dash ones, and the window id is read as
        // hexadecimal after 0x.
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
        // Without a 0x prefix the window id is read as decimal.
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
    // Each case lacks or breaks a value: a size that is not two positive numbers, a frame count
    // that is not positive, not whole or too large, seconds that are not a finite non-negative
    // number, a zero step, an empty path, a window id that is zero, negative or has no digits, and
    // a frame cap outside 0 to 1000 or not whole.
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
        {"--max-fps", "-2"},         {"--max-fps", "1001"},
        {"--max-fps", "15.5"},       {"--video-out="},
    };
    for (const auto& args : bad) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
        // The reason must stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// EXPECT rather than ASSERT, since googletest's ASSERT macros only work in functions returning
// void.
SettingOverrides Overrides(std::vector<const char*> args) {
    RunOptions options;
    std::string error;
    EXPECT_TRUE(Parse(args, options, error)) << error;
    return options.settingOverrides;
}

TEST(CommandLine, EverySettingOptionOverridesItsSettingWithOneDashOrTwo) {
    int options = 0;
    // Every setting with an option is tried: a number with its low bound as "-opt value" and its
    // high bound as "--opt=value", covering both spellings and both ends of the range; a switch
    // with one and two dashes; a clear option must set 0.
    for (const UserSetting& setting : UserSettingTable()) {
        const std::string name = setting.name;
        const std::string set = setting.option;
        const std::string clear = setting.clearOption;
        if (setting.kind == SettingKind::Number && !set.empty()) {
            const std::string low = std::to_string(setting.low);
            const std::string high = std::to_string(setting.high);
            const std::string single = "-" + set;
            const std::string joined = "--" + set + "=" + high;
            EXPECT_EQ(Overrides({single.c_str(), low.c_str()}),
                      SettingOverrides({{name, setting.low}}))
                << single;
            EXPECT_EQ(Overrides({joined.c_str()}), SettingOverrides({{name, setting.high}}))
                << joined;
            ++options;
        }
        if (setting.kind == SettingKind::Switch && !set.empty()) {
            const std::string single = "-" + set;
            const std::string doubled = "--" + set;
            EXPECT_EQ(Overrides({single.c_str()}), SettingOverrides({{name, 1}})) << single;
            EXPECT_EQ(Overrides({doubled.c_str()}), SettingOverrides({{name, 1}})) << doubled;
            ++options;
        }
        if (!clear.empty()) {
            const std::string single = "-" + clear;
            const std::string doubled = "--" + clear;
            EXPECT_EQ(Overrides({single.c_str()}), SettingOverrides({{name, 0}})) << single;
            EXPECT_EQ(Overrides({doubled.c_str()}), SettingOverrides({{name, 0}})) << doubled;
        }
    }
    // Water type, texture quality, light maps, desktop resolution, frame rate,
    // sound, plant animation, brightness, camera order, volume, switch period.
    EXPECT_EQ(options, 11);

    // The usual spellings, and a later option wins by coming later.
    EXPECT_EQ(Overrides({"--no-sound", "-brightness", "80", "--sequential", "--volume=-2500"}),
              SettingOverrides({{"DisableSound", 1},
                                {"GammaControl", 80},
                                {"RandomView", 0},
                                {"MasterVolume", -2500}}));
    // --cameras takes a word and sets both camera settings, one override each.
    EXPECT_EQ(Overrides({"-cameras", "flight"}),
              SettingOverrides({{"UseAnimatedCameras", 1}, {"UseStationaryCameras", 0}}));
    EXPECT_EQ(Overrides({"--cameras=fixed"}),
              SettingOverrides({{"UseAnimatedCameras", 0}, {"UseStationaryCameras", 1}}));
    EXPECT_EQ(Overrides({"--cameras", "both"}),
              SettingOverrides({{"UseAnimatedCameras", 1}, {"UseStationaryCameras", 1}}));
    // --fps is a switch taking no value and sets ShowFPS to 1.
    EXPECT_EQ(Overrides({"--fps"}), SettingOverrides({{"ShowFPS", 1}}));
}

TEST(CommandLine, BadSettingValuesNameTheOptionAndTheAcceptedRange) {
    // The reason quotes the value as given, names the option in the spelling used, single dash
    // included, and gives the accepted range or words. A leading plus, a leading space, a letter
    // O, an empty value after '=' and a number too long to fit all get the same message; a minus
    // sign is read, as --volume's range shows, so "-1" fails on the range. A missing value and a
    // value given to a switch get their own wording.
    const std::vector<std::pair<std::vector<const char*>, std::string>> bad = {
        {{"--water-type", "3"}, "bad value \"3\" for --water-type: accepted 0 to 2"},
        {{"-water-type", "-1"}, "bad value \"-1\" for -water-type: accepted 0 to 2"},
        {{"--brightness=101"}, "bad value \"101\" for --brightness: accepted 0 to 100"},
        {{"--brightness", "5O"}, "bad value \"5O\" for --brightness: accepted 0 to 100"},
        {{"--brightness", "+5"}, "bad value \"+5\" for --brightness: accepted 0 to 100"},
        {{"--brightness", " 5"}, "bad value \" 5\" for --brightness: accepted 0 to 100"},
        {{"--volume", "1"}, "bad value \"1\" for --volume: accepted -10000 to 0"},
        {{"--switch-period", "0"}, "bad value \"0\" for --switch-period: accepted 1 to 3600"},
        {{"--switch-period", "99999999999999999999"},
         "bad value \"99999999999999999999\" for --switch-period: accepted 1 to 3600"},
        {{"--texture-quality="}, "bad value \"\" for --texture-quality: accepted 0 to 2"},
        {{"--cameras", "all"}, "bad value \"all\" for --cameras: accepted flight, fixed or both"},
        {{"--max-fps", "-1"}, "bad value \"-1\" for --max-fps: accepted 0 (no cap) to 1000"},
        {{"--max-fps", "1001"}, "bad value \"1001\" for --max-fps: accepted 0 (no cap) to 1000"},
        {{"--switch-period"}, "option --switch-period needs a value"},
        {{"--no-sound=1"}, "option --no-sound takes no value"},
        {{"-root=yes"}, "option -root takes no value"},
    };
    for (const auto& [args, message] : bad) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_EQ(error, message);
    }
}

TEST(CommandLine, TheScreensaverHostsOptions) {
    RunOptions options;
    std::string error;
    // The defaults hold before any parse.
    EXPECT_TRUE(options.vsync);
    EXPECT_EQ(options.maxFps, 0);
    // The same options object is reused by the parses below, so each check looks only at fields
    // the latest parse set.
    ASSERT_TRUE(
        Parse({"-root", "--max-fps", "20", "-no-vsync", "-window-id", "0x1A2b"}, options, error))
        << error;
    EXPECT_TRUE(options.rootWindow);
    EXPECT_EQ(options.maxFps, 20);
    EXPECT_FALSE(options.vsync);
    // Hex digits are read in either case.
    EXPECT_EQ(options.hostWindow, 0x1A2Bu);
    EXPECT_TRUE(options.ignored.empty());

    ASSERT_TRUE(Parse({"--window-id=4194311", "--max-fps=0"}, options, error)) << error;
    EXPECT_EQ(options.hostWindow, 4194311u);
    EXPECT_EQ(options.maxFps, 0);
    ASSERT_TRUE(Parse({"--window-id", "0xFFFFFFFFFFFFFFFF"}, options, error)) << error;
    // All 64 bits set is the largest id accepted.
    EXPECT_EQ(options.hostWindow, ~uint64_t{0});

    // Zero, an empty or signed number, stray or non-hex letters, an exponent and a value one past
    // 64 bits are each refused.
    for (const char* id : {"0", "0x0", "0x", "-5", "12z", "0x12g", "x12", "0x-1", "+7", "1e3",
                           "0x10000000000000000"}) {
        RunOptions bad;
        EXPECT_FALSE(Parse({"--window-id", id}, bad, error)) << id;
        // error is reused yet must equal the message exactly, so a failed parse replaces its text
        // rather than adding to it.
        EXPECT_EQ(error, std::string("bad value \"") + id +
                             "\" for --window-id: accepted a window id, decimal or 0x hexadecimal");
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheExitStatuses) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    const std::string help = UsageText("velmora");
    // "--frames " with its space tells the frame count from --frames-out; value-taking setting
    // options must appear with their placeholder N or WORD.
    for (const char* option : {"--window", "--frames ", "--seconds", "--screenshot", "--frames-out",
                               "--fixed-step", "--help", "--root", "--window-id", "--max-fps",
                               "--no-vsync", "--video-out", "--water-type N", "--no-lightmaps",
                               "--sequential", "--cameras WORD", "--brightness N", "--desktop-res",
                               "--fps"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Exit status 3 must appear in the help, set off by two spaces on each side.
    EXPECT_NE(help.find("  3  "), std::string::npos);
    // A general failure or running out of video memory gives status 3, while finding no compatible
    // device gives 0.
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
    // Flags match in either case, with / or -, and a window handle comes as the next argument or
    // after a colon; /s takes none and /c may go without one.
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
        // The mode flag and its handle are used up, not set aside.
        EXPECT_TRUE(options.ignored.empty()) << c.args[0];
    }
    RunOptions options;
    std::string error;
    // Other options still parse after the preview flag and its handle.
    ASSERT_TRUE(Parse({"/p", "77", "--frames", "5"}, options, error));
    EXPECT_EQ(options.frames, 5u);
    // Host flags that only look alike are left alone.
    ASSERT_TRUE(Parse({"-nolock", "/sx", "-a"}, options = {}, error));
    EXPECT_FALSE(options.modeGiven);
    EXPECT_EQ(options.ignored.size(), 3u);
}

TEST(CommandLine, APreviewNeedsAWindowHandle) {
    // A preview with no handle, a handle that is not a number or is zero, and a configure handle
    // that is not a number must each fail with a reason mentioning the window handle.
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"/p"}, {"/p", "x12"}, {"/p:0"}, {"/c:abc"}}) {
        RunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_NE(error.find("window handle"), std::string::npos) << error;
    }
}
