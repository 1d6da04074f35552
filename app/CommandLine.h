// The program's options.  Without any the show runs full screen, as a
// screensaver does; the options serve development, tests and hosts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a Windows screensaver is asked to do: /s show, /p HWND preview in the
// given window, /c or /c:HWND configure (the dialog owned by HWND).
enum class ScreensaverMode { Show, Preview, Configure };

struct RunOptions {
    // --window WxH: a window of that client size instead of the full screen.
    bool windowed = false;
    uint32_t windowWidth = 0;
    uint32_t windowHeight = 0;
    // --frames N: end after N frames (0: no limit).
    uint32_t frames = 0;
    // --seconds S: end once S seconds of the show's clock have passed (0: no limit).
    double seconds = 0.0;
    // --screenshot FILE.png: the last frame, written when the run ends.
    std::string screenshotPath;
    // --frames-out DIR: every frame as DIR/frame_000001.png, ...
    std::string framesOutDir;
    // --fixed-step MS: every clock advances MS milliseconds per frame.
    uint32_t fixedStepMs = 0;
    // --help
    bool help = false;
    // The Windows screensaver flags.  mode is Show unless /p or /c is given;
    // hostWindow is the preview window or the dialog's owner (0: none).
    ScreensaverMode mode = ScreensaverMode::Show;
    bool modeGiven = false;
    uintptr_t hostWindow = 0;
    // Arguments that are not options of this program.  Screensaver hosts pass
    // flags of their own, so these are reported and otherwise ignored.
    std::vector<std::string> ignored;
};

// Parses argv[1..argc-1].  False with a one-line message for a bad or missing
// value of a known option.
bool ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error);

// The --help text, options and exit statuses.
std::string UsageText(const char* programName);
