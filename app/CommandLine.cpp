#include "app/CommandLine.h"

#include "app/ExitStatus.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool ParseUnsigned(const std::string& text, uint32_t& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull) {
        return false;
    }
    value = uint32_t(parsed);
    return true;
}

// A window id: decimal or 0x hex, not 0.
bool ParseWindowId(const std::string& text, uint64_t& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || parsed == 0) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseSize(const std::string& text, uint32_t& width, uint32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    return ParseUnsigned(text.substr(0, x), width) && ParseUnsigned(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

bool ParseSeconds(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value) && value > 0.0;
}

} // namespace

bool ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // A screensaver host's spellings of the options it passes.
        if (arg == "-root" || arg == "-window-id") {
            arg.insert(0, "-");
        }
        if (arg == "--root") {
            options.rootWindow = true;
            continue;
        }
        if (arg == "--no-vsync") {
            options.vsync = false;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
            hasValue = true;
        }
        const bool known = arg == "--window" || arg == "--frames" || arg == "--seconds" ||
                           arg == "--screenshot" || arg == "--frames-out" || arg == "--fixed-step" ||
                           arg == "--window-id" || arg == "--max-fps" || arg == "--video-out";
        if (!known) {
            options.ignored.push_back(argv[i]);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        bool ok = true;
        if (arg == "--window") {
            ok = ParseSize(value, options.windowWidth, options.windowHeight);
            options.windowed = ok;
        } else if (arg == "--frames") {
            ok = ParseUnsigned(value, options.frames) && options.frames > 0;
        } else if (arg == "--seconds") {
            ok = ParseSeconds(value, options.seconds);
        } else if (arg == "--screenshot") {
            ok = !value.empty();
            options.screenshotPath = value;
        } else if (arg == "--frames-out") {
            ok = !value.empty();
            options.framesOutDir = value;
        } else if (arg == "--fixed-step") {
            ok = ParseUnsigned(value, options.fixedStepMs) && options.fixedStepMs > 0;
        } else if (arg == "--window-id") {
            ok = ParseWindowId(value, options.hostWindow);
        } else if (arg == "--max-fps") {
            uint32_t fps = 0;
            ok = ParseUnsigned(value, fps) && fps > 0 && fps <= 1000;
            options.maxFps = int(fps);
        } else if (arg == "--video-out") {
            ok = !value.empty();
            options.videoOutPath = value;
        }
        if (!ok) {
            error = "bad value \"" + value + "\" for " + arg + " (see --help)";
            return false;
        }
    }
    return true;
}

std::string UsageText(const char* programName) {
    std::string text = "Usage: ";
    text += programName != nullptr ? programName : "velmora";
    text += " [options]\n"
            "Runs the Velmora 3D screensaver.  Without options the show fills the screen\n"
            "(the display mode is never changed) and ends at the first key press, mouse\n"
            "button or change of window.\n"
            "\n"
            "Options:\n"
            "  --window WxH        show in a window of W x H pixels instead of the full screen\n"
            "  --frames N          end after N frames\n"
            "  --seconds S         end once S seconds have passed on the show's clock\n"
            "  --screenshot FILE   write the last frame to FILE (PNG) when the run ends\n"
            "  --frames-out DIR    write every frame to DIR/frame_000001.png, ... (PNG)\n"
            "  --fixed-step MS     advance every clock by MS milliseconds per frame, so a run\n"
            "                      is reproducible (with --seconds, S counts on this clock)\n"
            "  --video-out FILE    encode every frame into FILE (such as show.mp4) with the\n"
            "                      ffmpeg program\n"
            "  --max-fps N         show at most N frames per second (1 to 1000)\n"
            "  --no-vsync          present frames at once instead of waiting for the\n"
            "                      display's vertical retrace (for measurements)\n"
            "  --window-id ID      draw into the host's window ID (decimal or 0x hex); the\n"
            "                      picture takes that window's size\n"
            "  --root              draw into the window a screensaver host hands over in\n"
            "                      XSCREENSAVER_WINDOW, else into the root window\n"
            "  --help              show this text\n"
            "\n"
            "-root and -window-id are accepted with one dash too.  A window handed over in\n"
            "XSCREENSAVER_WINDOW is used instead of a new one.  In the host's window\n"
            "(hosted run) the host decides when the show ends (it sends SIGTERM): input\n"
            "does not end it, and nothing is written to the stored settings.  One\n"
            "standalone show runs per user, and one hosted show per host window.  Other\n"
            "arguments (such as a host's own flags) are ignored.\n"
            "\n"
            "Exit status:\n"
            "  0  normal end, another instance already running, or no usable 3D device\n"
            "  1  a failure ended the show through the error report\n"
            "  2  no display, or a bad option value\n"
            "  3  the window or the 3D device could not be created (a failure code\n"
            "     that the show reports as a negative number on Windows)\n"
            "  4  the show ran, but a screenshot or frame file could not be written\n";
    static_assert(kExitCreateFailed == 3 && kExitNoDisplay == 2 && kExitErrorReport == 1 &&
                  kExitCaptureFailed == 4);
    return text;
}
