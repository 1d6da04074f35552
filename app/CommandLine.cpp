/*
 * Turns argv into RunOptions. Each argument is tried first as a help switch, then as a Windows
 * screensaver flag, then as a dashed option. A dashed option's name is looked up among the
 * value-less flags before the options that take a value, and switches and numbers from the
 * settings table join the fixed names in both lists. Unknown arguments are collected in
 * options.ignored rather than failing, because hosts pass flags of their own. A known option with
 * a missing or rejected value stops parsing with a one-line message. UsageText builds its setting
 * lines from the same table, so the help follows it.
 */
#include "app/CommandLine.h"

#include "app/ExitStatus.h"
#include "app/SettingsTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Decimal only. A leading sign is refused up front because strtoull would accept "-1" and wrap it
// to a huge value. errno is cleared first so that only an ERANGE from this call is seen. end must
// reach the terminator, so "12a" fails, and numbers above 4294967295 fail instead of being
// truncated. value is written only on success.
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

// Splits at the first x or X, so "800x600" gives width 800 and height 600. Both halves must be
// plain unsigned numbers from 1 to 16384: "0x600" fails on the zero width, and "800x" fails
// because the empty height is refused.
bool ParseSize(const std::string& text, uint32_t& width, uint32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    return ParseUnsigned(text.substr(0, x), width) && ParseUnsigned(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// Accepts any finite, positive number that strtod reads in full, such as "2.5". "inf", "nan", "0"
// and "-1" all fail.
bool ParseSeconds(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value) && value > 0.0;
}

// Root and NoVsync are fixed options; Setting is a Switch entry of the settings table.
enum class FlagKind { None, Root, NoVsync, Setting };

// An option without a value.
struct Flag {
    FlagKind kind = FlagKind::None;
    // For Setting, the name of the setting to override and its new value: 1 from its option, 0
    // from its clear option.
    const char* setting = nullptr;
    int32_t value = 0;
};

// The fixed names are checked before the table, so they win over a table entry with the same text.
// Only Switch settings are searched, and each form whose text is empty is skipped. Nothing
// matching gives kind None.
Flag FindFlag(const std::string& name) {
    if (name == "root") {
        return {FlagKind::Root};
    }
    if (name == "no-vsync") {
        return {FlagKind::NoVsync};
    }
    for (const UserSetting& setting : UserSettingTable()) {
        if (setting.kind != SettingKind::Switch) {
            continue;
        }
        if (*setting.option != '\0' && name == setting.option) {
            return {FlagKind::Setting, setting.name, 1};
        }
        if (*setting.clearOption != '\0' && name == setting.clearOption) {
            return {FlagKind::Setting, setting.name, 0};
        }
    }
    return {};
}

// Overrides are appended in command-line order, so a setting given twice appears twice in
// settingOverrides.
void ApplyFlag(const Flag& flag, RunOptions& options) {
    switch (flag.kind) {
    case FlagKind::Root:
        options.rootWindow = true;
        break;
    case FlagKind::NoVsync:
        options.vsync = false;
        break;
    case FlagKind::Setting:
        options.settingOverrides.emplace_back(flag.setting, flag.value);
        break;
    case FlagKind::None:
        break;
    }
}

// One kind per fixed option that takes a value, plus Setting for the Number entries of the
// settings table.
enum class ValueKind {
    None,
    Window,
    Frames,
    Seconds,
    Screenshot,
    FramesOut,
    FixedStep,
    VideoOut,
    WindowId,
    MaxFps,
    Cameras,
    Setting,
};

// An option that takes a value.
struct ValueOption {
    ValueKind kind = ValueKind::None;
    // Set only for kind Setting: the table entry whose range checks the value and names it in
    // errors.
    const UserSetting* setting = nullptr;
};

// Upper bound of --max-fps, also quoted in the message for a rejected value.
constexpr int kMaxFpsLimit = 1000;

// The fixed names are matched first. After them come the Number settings of the table, compared by
// their option text only. None means the name is not an option that takes a value.
ValueOption FindValueOption(const std::string& name) {
    static const std::pair<const char*, ValueKind> kOptions[] = {
        {"window", ValueKind::Window},        {"frames", ValueKind::Frames},
        {"seconds", ValueKind::Seconds},      {"screenshot", ValueKind::Screenshot},
        {"frames-out", ValueKind::FramesOut}, {"fixed-step", ValueKind::FixedStep},
        {"window-id", ValueKind::WindowId},   {"max-fps", ValueKind::MaxFps},
        {"video-out", ValueKind::VideoOut},   {kCamerasOption, ValueKind::Cameras},
    };
    for (const auto& [option, kind] : kOptions) {
        if (name == option) {
            return {kind};
        }
    }
    for (const UserSetting& setting : UserSettingTable()) {
        if (setting.kind == SettingKind::Number && *setting.option != '\0' &&
            name == setting.option) {
            return {ValueKind::Setting, &setting};
        }
    }
    return {};
}

// A window id in decimal or with 0x in hexadecimal; 0 names no window.
bool ParseWindowId(const std::string& text, uint64_t& value) {
    // "0x" alone is not taken as hex, because the size must exceed 2, so it is parsed as decimal
    // and fails at the x. The first digit is checked because strtoull would otherwise skip leading
    // spaces and accept a sign. Example: "0x1a" parses "1a" in base 16 to 26, while "0" and "0x0"
    // fail because zero names no window.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || parsed == 0) {
        return false;
    }
    value = parsed;
    return true;
}

// Applies one option's value; false with the accepted values in accepted
// where there is a simple way to say them.
bool ApplyValue(const ValueOption& option, const std::string& value, RunOptions& options,
                std::string& accepted) {
    // Each case parses into its RunOptions field. accepted is filled only for kinds with a short
    // description of their values; when it stays empty the caller points to --help instead. The
    // path options store the value even when it is empty and then report failure.
    switch (option.kind) {
    case ValueKind::Window:
        // windowed comes straight from the parse result, so it is true only with a valid size.
        options.windowed = ParseSize(value, options.windowWidth, options.windowHeight);
        return options.windowed;
    case ValueKind::Frames:
        // Zero is refused here even though 0 in RunOptions means no limit, because giving the
        // option is only useful to set a limit.
        return ParseUnsigned(value, options.frames) && options.frames > 0;
    case ValueKind::Seconds:
        return ParseSeconds(value, options.seconds);
    case ValueKind::Screenshot:
        options.screenshotPath = value;
        return !value.empty();
    case ValueKind::FramesOut:
        options.framesOutDir = value;
        return !value.empty();
    case ValueKind::FixedStep:
        // 0 would mean no fixed step, so "--fixed-step 0" is an error rather than a no-op.
        return ParseUnsigned(value, options.fixedStepMs) && options.fixedStepMs > 0;
    case ValueKind::VideoOut:
        options.videoOutPath = value;
        return !value.empty();
    case ValueKind::WindowId:
        accepted = "a window id, decimal or 0x hexadecimal";
        return ParseWindowId(value, options.hostWindow);
    case ValueKind::MaxFps: {
        // The number is read into 64 bits and range-checked before it is narrowed to int. Example:
        // 60 gives maxFps 60, 0 turns the cap off, and 1001 fails.
        accepted = "0 (no cap) to " + std::to_string(kMaxFpsLimit);
        int64_t number = 0;
        if (!ParseSettingNumber(value, number) || number < 0 || number > kMaxFpsLimit) {
            return false;
        }
        options.maxFps = int(number);
        return true;
    }
    case ValueKind::Cameras:
        // One word sets both camera switches at once, with each CameraChoices entry carrying the
        // pair of values. A word not in the list fails, and the list of words is given as the
        // accepted values.
        accepted = CameraWordsText();
        for (const CameraChoice& choice : CameraChoices()) {
            if (value == choice.word) {
                options.settingOverrides.emplace_back("UseAnimatedCameras", choice.useAnimated);
                options.settingOverrides.emplace_back("UseStationaryCameras", choice.useStationary);
                return true;
            }
        }
        return false;
    case ValueKind::Setting: {
        // InRange checks the value against the table entry's range before it is narrowed to
        // int32_t, and RangeText describes that same range in the error.
        accepted = RangeText(*option.setting);
        int64_t number = 0;
        if (!ParseSettingNumber(value, number) || !InRange(*option.setting, number)) {
            return false;
        }
        options.settingOverrides.emplace_back(option.setting->name, int32_t(number));
        return true;
    }
    case ValueKind::None:
        break;
    }
    return false;
}

// One line per setting option, from the settings table.
std::string SettingOptionsText() {
    // Each row is the usage, padded with spaces to column 22 (or one space past a longer usage),
    // followed by the meaning. Example: the 12-character "  --frames N" is padded to 22, while a
    // 25-character usage gets one space. Switch options read "= 1", their clear forms "= 0", and
    // Number options show their range.
    std::string text;
    auto line = [&text](const std::string& usage, const std::string& meaning) {
        std::string row = "  " + usage;
        row.resize(std::max<size_t>(row.size() + 1, 22), ' ');
        text += row + meaning + "\n";
    };
    for (const UserSetting& setting : UserSettingTable()) {
        const std::string value = setting.kind == SettingKind::Number ? " N" : "";
        if (*setting.option != '\0') {
            std::string meaning = setting.name;
            meaning +=
                setting.kind == SettingKind::Number ? " (" + RangeText(setting) + ")" : " = 1";
            line("--" + std::string(setting.option) + value, meaning);
        }
        if (*setting.clearOption != '\0') {
            line("--" + std::string(setting.clearOption), std::string(setting.name) + " = 0");
        }
    }
    // The camera option is not a table entry, so its line is added here, with the meaning wrapped
    // onto a second row whose usage is empty.
    line("--" + std::string(kCamerasOption) + " WORD",
         "camera kinds: " + CameraWordsText() + " (UseAnimatedCameras,");
    line("", "UseStationaryCameras)");
    return text;
}

// Windows screensaver flags: "/s", "/p HWND", "/p:HWND", "/c", "/c:HWND", with
// "-" for "/" and either case.  Returns how many arguments were taken (0 when
// argv[i] is not such a flag, -1 for /p without a window).
int ParseScreensaverFlag(int argc, const char* const* argv, int i, RunOptions& options) {
    // Only two-character arguments, or ones whose third character is ':', qualify. So "/s", "-S"
    // and "/p:123" match, while "/save" or "--root" return 0 and go on to normal parsing.
    const std::string arg = argv[i];
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-') ||
        (arg.size() > 2 && arg[2] != ':')) {
        return 0;
    }
    // tolower makes "/S" and "/s" the same. The cast keeps characters above 127 from reaching
    // tolower as negative values.
    const char flag = char(std::tolower(static_cast<unsigned char>(arg[1])));
    if (flag != 's' && flag != 'p' && flag != 'c') {
        return 0;
    }
    // The mode and modeGiven are recorded as soon as the letter is known; the handle is checked
    // afterwards.
    options.mode = flag == 's'   ? ScreensaverMode::Show
                   : flag == 'p' ? ScreensaverMode::Preview
                                 : ScreensaverMode::Configure;
    options.modeGiven = true;
    uint32_t window = 0;
    int taken = 1;
    // Only a ':' form longer than three characters carries a handle after the colon. "/c:" alone
    // counts as plain /c, and "/p:" reads the next argument like "/p". Taking the handle from the
    // next argument makes taken 2.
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
    // A preview needs a real window, so "/p 0" fails. /s and /c without a handle leave hostWindow
    // at 0.
    if (flag == 'p' && window == 0) {
        return -1;
    }
    options.hostWindow = window;
    return taken;
}

} // namespace

// Help is only recorded, so parsing goes on and later errors are still reported. Screensaver flags
// are tried before dashed options, so "-s", "-p" and "-c" are never looked up as option names.
bool ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string original = argv[i];
        if (original == "-h" || original == "--help" || original == "-help") {
            options.help = true;
            continue;
        }
        if (const int taken = ParseScreensaverFlag(argc, argv, i, options); taken != 0) {
            if (taken < 0) {
                error = "option " + original + " needs a window handle";
                return false;
            }
            // The loop's own ++i covers one argument, so "/p HWND" with taken 2 also skips the
            // handle.
            i += taken - 1;
            continue;
        }
        // "-name" and "--name" are the same option; "=value" may follow.
        std::string name;
        std::string dashes;
        // "--" must be tested before "-". A lone "-" and words without a dash are ignored, not
        // errors.
        if (original.rfind("--", 0) == 0) {
            dashes = "--";
        } else if (original.size() > 1 && original[0] == '-') {
            dashes = "-";
        } else {
            options.ignored.push_back(original);
            continue;
        }
        name = original.substr(dashes.size());
        std::string value;
        bool hasValue = false;
        // Only the first '=' splits, so "--screenshot=a=b.png" gives the value "a=b.png". typed
        // keeps the user's dashes but not the value, for the messages.
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        const std::string typed = dashes + name;

        // Flags are looked up before value options, so a name found in both lists acts as a flag.
        const Flag flag = FindFlag(name);
        if (flag.kind != FlagKind::None) {
            if (hasValue) {
                error = "option " + typed + " takes no value";
                return false;
            }
            ApplyFlag(flag, options);
            continue;
        }
        const ValueOption valueOption = FindValueOption(name);
        // An unknown dashed name, a misspelt option included, is kept in ignored like a host's own
        // flag instead of failing.
        if (valueOption.kind == ValueKind::None) {
            options.ignored.push_back(original);
            continue;
        }
        // Without '=', the next argument is the value whatever it looks like. So "--frames --help"
        // fails with the bad value "--help" instead of showing help.
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + typed + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        std::string accepted;
        if (!ApplyValue(valueOption, value, options, accepted)) {
            error = "bad value \"" + value + "\" for " + typed;
            // Example: "--frames x" gives: bad value "x" for --frames (see --help).
            error += accepted.empty() ? " (see --help)" : ": accepted " + accepted;
            return false;
        }
    }
    return true;
}

// A null programName falls back to a fixed name. The exit-status lines are plain text, so the
// static_assert ties their numbers to the ExitStatus.h constants: changing a constant stops the
// build until the text is changed as well.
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
            "  --help              show this text\n"
            "\n"
            "Screensaver host:\n"
            "  --root              draw into the host's window (XSCREENSAVER_WINDOW), else\n"
            "                      into the root window\n"
            "  --window-id ID      draw into the window ID (decimal or 0x hexadecimal)\n"
            "  --max-fps N         at most N frames per second (0: no cap)\n"
            "  --no-vsync          do not wait for the vertical retrace\n"
            "\n"
            "Settings for this run only (the stored ones are kept; velmora-config lists,\n"
            "explains and changes them):\n";
    // The setting options come from the table at run time, placed between the fixed host options
    // and the closing notes.
    text += SettingOptionsText();
    text += "\n"
            "Options work with one dash or two, values also as --option=VALUE.  Other\n"
            "arguments are ignored.\n"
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
