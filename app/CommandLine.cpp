#include "app/CommandLine.h"

#include "app/ExitStatus.h"

#include <cctype>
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

// Windows screensaver flags: "/s", "/p HWND", "/p:HWND", "/c", "/c:HWND", with
// "-" for "/" and either case.  Returns how many arguments were taken (0 when
// argv[i] is not such a flag, -1 for /p without a window).
int ParseScreensaverFlag(int argc, const char* const* argv, int i, RunOptions& options) {
    const std::string arg = argv[i];
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-') ||
        (arg.size() > 2 && arg[2] != ':')) {
        return 0;
    }
    const char flag = char(std::tolower(static_cast<unsigned char>(arg[1])));
    if (flag != 's' && flag != 'p' && flag != 'c') {
        return 0;
    }
    options.mode = flag == 's'   ? ScreensaverMode::Show
                   : flag == 'p' ? ScreensaverMode::Preview
                                 : ScreensaverMode::Configure;
    options.modeGiven = true;
    uint32_t window = 0;
    int taken = 1;
    if (arg.size() > 3) {
        if (!ParseUnsigned(arg.substr(3), window)) {
            return -1;
        }
    } else if (flag == 'p') {
        if (i + 1 >= argc || !ParseUnsigned(argv[i + 1], window)) {
            return -1;
        }
        taken = 2;
    }
    if (flag == 'p' && window == 0) {
        return -1;
    }
    options.hostWindow = window;
    return taken;
}

} // namespace

bool ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (const int taken = ParseScreensaverFlag(argc, argv, i, options); taken != 0) {
            if (taken < 0) {
                error = "option " + arg + " needs a window handle";
                return false;
            }
            i += taken - 1;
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
                           arg == "--screenshot" || arg == "--frames-out" || arg == "--fixed-step";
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
            "  --help              show this text\n"
            "\n"
            "Other arguments (such as a screensaver host's own flags) are ignored.  A window\n"
            "handed over by a host in XSCREENSAVER_WINDOW is used instead of a new one.\n"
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
