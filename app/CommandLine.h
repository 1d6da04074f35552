// The program's options.  Without any the show runs full screen, as a
// screensaver does; the options serve development, tests and hosts.
#pragma once

#include "app/UserSettings.h"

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
    // --window-id ID / -window-id ID: draw into this window of the host (an X
    // window id, decimal or 0x hex); 0: none given.
    uint64_t hostWindow = 0;
    // --root / -root: draw into the window a screensaver host hands over, else
    // into the root window.
    bool rootWindow = false;
    // --max-fps N: at most N frames per second, by sleeping (0: no cap).
    int maxFps = 0;
    // --no-vsync clears it: frames are presented without waiting for the
    // vertical retrace.
    bool vsync = true;
    // --video-out FILE: every frame encoded into a video file.
    std::string videoOutPath;
    // --help
    bool help = false;
    // User settings given for this run only (never written back): one option
    // per setting of the settings table, and --cameras for the two camera
    // switches.
    SettingOverrides settingOverrides;
    // The Windows screensaver flags.  mode is Show unless /p or /c is given;
    // there hostWindow is the preview window or the dialog's owner.
    ScreensaverMode mode = ScreensaverMode::Show;
    bool modeGiven = false;
    // Arguments that are not options of this program.  Screensaver hosts pass
    // flags of their own, so these are reported and otherwise ignored.
    std::vector<std::string> ignored;
};

// Parses argv[1..argc-1].  Options are accepted with one dash or two, their
// values as the next argument or after "=".  False with a one-line message for
// a bad or missing value of a known option (naming the accepted range).
bool ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error);

// The --help text, options and exit statuses.
std::string UsageText(const char* programName);
